// The real game executable, headless, against a real velquora-server on a loopback port with a store of
// its own: login and the id kept across starts, an autopilot race and its ledger rows stored once with the
// backend clock, the leaderboard listing the player, the daily reward once per server day (the second day
// by running the server a day ahead), an offline first start that catches up, and TLS that trusts only a
// certificate it can verify.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace vq {
namespace {

// Starts real server and game processes and checks both sides through their logs and SQLite files.
// ServerProcess launches a server, learns its port from a file and stops it on destruction;
// RunGame blocks until one game run has ended and keeps its output. The OnlineE2E fixture gives
// the game and the server separate directories, and several game runs share them in turn to act as
// restarts. A test must check up() before it uses base(), since the port is known only after the
// server has written it.
std::string ServerBinary() {
  if (const char* e = std::getenv("VELQUORA_SERVER_BIN"); e && *e) return e;
  return std::string(VELQUORA_BINARY_DIR) + "/server/velquora-server";
}

std::string GameBinary() { return std::string(VELQUORA_BINARY_DIR) + "/src/velquora"; }

/// A velquora-server process on 127.0.0.1 with its SQLite store in dir; optionally a whole day ahead.
class ServerProcess {
 public:
  // Returns once the server has written a positive port, once it has exited, or after 20 s. It
  // reports no error itself; up() tells the outcome. With port 0 the system picks a free port, and
  // port_ holds the one read back from the file.
  ServerProcess(const std::string& dir, int port = 0, bool dayAhead = false, const std::string& tls = "")
      : dir_(dir) {
    const std::string portFile = dir + "/port";
    // A second server on the same directory would otherwise read the port its predecessor left
    // here and be taken as ready too early.
    std::filesystem::remove(portFile);
    std::vector<std::string> args;
    // faketime becomes the program to run and the server's command line its arguments, which
    // shifts the server's clock by a day and leaves the game's alone.
    if (dayAhead) args = {"faketime", "-f", "+1d"};
    args.insert(args.end(), {ServerBinary(), "--listen", "127.0.0.1:" + std::to_string(port), "--data-dir", dir,
                             "--port-file", portFile, "--log-level", "info"});
    if (!tls.empty()) args.insert(args.end(), {"--cert", tls + "/cert.pem", "--key", tls + "/key.pem"});
    pid_ = fork();
    if (pid_ == 0) {
      // Its own process group: faketime runs the server as its child, and stopping must reach both.
      setpgid(0, 0);
      // Appending keeps the lines of an earlier server on the same directory. A file also needs no
      // reader, so the server cannot block on a full pipe.
      const int log = ::open((dir + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(log, 1);
      dup2(log, 2);
      // The pointers refer into the strings of args, which stay untouched until execvp replaces
      // the process. The closing null marks the end of the list for execvp.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      // The p variant searches PATH, which faketime needs; a server path with a slash in it is
      // used as it stands.
      execvp(argv[0], argv.data());
      // Reached only if execvp failed. _exit leaves without running the test program's exit
      // handlers in the forked copy.
      _exit(127);
    }
    // Parent and child both set the group, so it exists whichever of them runs first, and Stop can
    // signal it.
    if (pid_ > 0) setpgid(pid_, pid_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream in(portFile);
      // A missing or still empty file makes the extraction fail, and the loop tries again 20 ms
      // later.
      if (in >> port_ && port_ > 0) return;
      int status = 0;
      // WNOHANG returns the pid only if the child has ended, for example on a bad option. The
      // child is reaped by this call, so pid_ is cleared to keep Stop from signalling a number
      // that is no longer ours.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~ServerProcess() { Stop(); }
  // Asks with SIGTERM, waits up to 250 times 20 ms, which is 5 s, and then kills. A second call
  // does nothing because pid_ is -1 by then, so the destructor may follow an explicit Stop.
  void Stop() {
    if (pid_ <= 0) return;
    // A negative pid addresses the whole process group, so the signal reaches the server behind
    // faketime as well.
    kill(-pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 250 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // If the loop has already reaped the child, waitpid returns -1 here, not 0, so this branch is
    // taken only while the child still runs.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    kill(-pid_, SIGKILL);  // a server left behind by a wrapper that has already gone
    pid_ = -1;
  }
  // Both parts are needed: a server that exited early has pid_ -1, and one that ran out the 20 s
  // still has a pid but port 0.
  bool up() const { return pid_ > 0 && port_ > 0; }
  int port() const { return port_; }
  std::string base(const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + "/velquora";
  }
  std::string store() const { return dir_ + "/velquora-server.db"; }
  std::string log() const {
    std::ifstream in(dir_ + "/server.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

struct GameRun {
  // The wait status from pclose; it stays -1 if the shell could not be started.
  int exitCode = -1;
  std::string log;
  bool Has(const std::string& s) const { return log.find(s) != std::string::npos; }
  // The last 4000 characters, so a log of 10000 is cut at 6000; a shorter log is returned whole.
  std::string Tail() const { return log.substr(log.size() > 4000 ? log.size() - 4000 : 0); }
};

/// Runs the game headless with the deterministic frame time, at most 300 frames a real second so the
/// server has real time to answer in.
GameRun RunGame(const std::string& dataDir, const std::string& backend, const std::string& args, int frames) {
  GameRun r;
  // Game time and real time differ here: 600 frames are 10 s of game time but take at least 2 real
  // seconds at 300 frames a second.
  const std::string cmd = GameBinary() + " --headless --fixed-dt 0.0166667 --max-fps 300 --seed 5 --frames " +
                          std::to_string(frames) + " --data-dir " + dataDir + " --backend " + backend + " " + args +
                          " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.log += buf.data();
  r.exitCode = pclose(p);
  return r;
}

// Opens a new read-only connection for each query, so it sees what the other processes have
// committed and never creates a missing database. The result is the first column of the first row;
// SQLiteCpp throws if the file cannot be opened or no row comes back.
int64_t Count(const std::string& db, const std::string& sql) {
  SQLite::Database d(db, SQLite::OPEN_READONLY);
  return d.execAndGet(sql).getInt64();
}
std::string Text(const std::string& db, const std::string& sql) {
  SQLite::Database d(db, SQLite::OPEN_READONLY);
  return d.execAndGet(sql).getString();
}

/// A loopback port nobody listens on.
int ClosedPort() {
  // The address keeps port 0, so bind lets the system choose a free port and getsockname reads it
  // back. The socket never listens and is closed at once, so a connection to that port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  // The port is stored in network byte order and must be converted before it goes into a URL.
  return ntohs(a.sin_port);
}

class OnlineE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing server skips the test, while a missing game fails it; in both cases the test body
    // does not run.
    if (!std::filesystem::exists(ServerBinary())) GTEST_SKIP() << "velquora-server is not built: " << ServerBinary();
    ASSERT_TRUE(std::filesystem::exists(GameBinary())) << GameBinary();
    game = dir.path() + "/game";
    serverDir = dir.path() + "/server";
    std::filesystem::create_directories(game);
    std::filesystem::create_directories(serverDir);
  }
  std::string LocalDb() const { return game + "/velquora"; }
  // Reads 0 as long as no login has succeeded, which the offline and untrusted runs rely on.
  int64_t LocalUid() const { return Count(LocalDb(), "SELECT val FROM t_player WHERE name = 'uid'"); }

  test::TempDir dir;
  std::string game, serverDir;
};

TEST_F(OnlineE2E, LoginKeepsTheIdAndARaceWithItsLedgerRowsIsStoredOnceWithTheBackendClock) {
  ServerProcess server(serverDir);
  ASSERT_TRUE(server.up()) << server.log();

  const GameRun first = RunGame(game, server.base(), "--scene Boot", 600);
  ASSERT_EQ(first.exitCode, 0) << first.Tail();
  EXPECT_TRUE(first.Has("ProfileController.Login : " + server.base() + "/login?uid=0&")) << first.Tail();
  const int64_t uid = LocalUid();
  ASSERT_GT(uid, 0) << first.Tail();
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM players"), 1);
  EXPECT_EQ(Count(server.store(), "SELECT uid FROM devices"), uid);
  // The token is fetched from the player's own database, so that the log can be searched for its
  // exact text.
  const std::string token = Text(LocalDb(), "SELECT str FROM t_player WHERE name = 'token'");
  EXPECT_GE(token.size(), 16u);
  EXPECT_EQ(first.log.find(token), std::string::npos) << "the token never reaches the log";

  const GameRun race = RunGame(game, server.base(), "--scene SinglePlay --autoplay --mode endless --race-seconds 12", 40000);
  ASSERT_EQ(race.exitCode, 0) << race.Tail();
  EXPECT_TRUE(race.Has("login?uid=" + std::to_string(uid) + "&")) << "the next start sends the stored id";
  std::smatch m;
  // Groups 1 to 4 are pass, distance, score and coins. The score is taken from the log here and
  // later compared with the stored row and the leaderboard.
  ASSERT_TRUE(std::regex_search(race.log, m, std::regex(R"(autoplay summary: mode \w+, pass (-?\d+), distance (\d+) m, score (-?\d+), coins (\d+))")))
      << race.Tail();
  // The matches point into race.log and m is used again below, so the numbers are copied out now.
  const int score = std::stoi(m[3]);
  const int coins = std::stoi(m[4]);
  EXPECT_TRUE(race.Has("BookingController.ReportLevelIfHave Received: {\"id_in_server\":")) << race.Tail();

  // The next start uploads what is left (the ledger rows of the race's end) and the race is gone locally.
  const GameRun after = RunGame(game, server.base(), "--scene Boot", 3000);
  ASSERT_EQ(after.exitCode, 0) << after.Tail();
  EXPECT_EQ(Count(LocalDb(), "SELECT COUNT(*) FROM t_level_try"), 0) << "acknowledged and deleted";
  EXPECT_EQ(Count(LocalDb(), "SELECT COUNT(*) FROM t_booking WHERE server_id = 0"), 0);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM players"), 1);

  const std::string store = server.store();
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM levels WHERE uid = " + std::to_string(uid)), 1) << "stored once";
  EXPECT_EQ(Count(store, "SELECT score FROM levels"), score);
  EXPECT_EQ(Count(store, "SELECT level FROM levels"), 9901);
  // There is no WHERE clause because the table holds a single race, as the count above has shown.
  const std::string received = Text(store, "SELECT received FROM levels");
  const std::string endTime = Text(store, "SELECT end_time FROM levels");
  // Thirteen characters reach as far as the hour: "1970-01-01 00:00:00" would give "1970-01-01
  // 00". Minutes and seconds may differ between the race's end and its upload.
  EXPECT_EQ(endTime.substr(0, 13), received.substr(0, 13)) << "the race's end is stamped with the backend clock";
  EXPECT_EQ(Text(store, "SELECT start_time FROM levels"), "1970-01-01 00:00:00")
      << "the race began in the first frame of a run, before the clock was known";
  // A race may end without coins, and then no row for them is looked for.
  if (coins > 0) {
    EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM bookings WHERE event = 51 AND delta = " + std::to_string(coins)), 1);
    EXPECT_EQ(Text(store, "SELECT time FROM bookings WHERE event = 51").substr(0, 13), received.substr(0, 13));
  }
  // Equal counts on both sides show that no ledger row was lost or stored twice over the three
  // starts.
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM bookings"), Count(LocalDb(), "SELECT COUNT(*) FROM t_booking"));
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM bookings WHERE flag != ''"), 0) << server.log();
  EXPECT_EQ(Count(store, "SELECT COUNT(*) FROM levels WHERE flag != ''"), 0) << server.log();

  // The race copy of the leaderboard asks for its mode when a race starts: the player is listed.
  ASSERT_GT(score, 0) << "twelve seconds of endless at speed score points";
  {
    // The matches refer to again.log, so this run has to stay alive until the last check on m;
    // both checks therefore stand inside the block.
    const GameRun again = RunGame(game, server.base(), "--scene SinglePlay --autoplay --mode endless --race-seconds 2", 40000);
    ASSERT_TRUE(std::regex_search(again.log, m, std::regex(R"(RankController._RequestForLevel Received: (.*))"))) << again.Tail();
    EXPECT_NE(m[1].str().find("\"uid\":" + std::to_string(uid)), std::string::npos) << m[1];
    EXPECT_NE(m[1].str().find("\"score\":" + std::to_string(score)), std::string::npos) << m[1];
  }
}

TEST_F(OnlineE2E, TheDailyRewardIsClaimedOncePerServerDay) {
  {
    // The end of the block destroys this server, and Stop waits for it to go before the next one
    // opens the same store.
    ServerProcess server(serverDir);
    ASSERT_TRUE(server.up()) << server.log();
    const GameRun claim = RunGame(game, server.base(), "--scene DailyRewardClaim", 1500);
    ASSERT_EQ(claim.exitCode, 0) << claim.Tail();
    EXPECT_TRUE(claim.Has("DailyRewardClaim: claimed day 1, streak 1")) << claim.Tail();
    EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM login_claims"), 1) << server.log();
    EXPECT_EQ(Count(server.store(), "SELECT day_idx FROM login_claims"), 1);
    // At least one row is asked for, so a reward booked in several rows passes too.
    EXPECT_GE(Count(server.store(), "SELECT COUNT(*) FROM bookings WHERE event = 31 AND note = 'd:1'"), 1);
    EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM bookings WHERE flag != ''"), 0) << server.log();

    // Same game directory and same server day, so the claim count must stay at 1.
    const GameRun again = RunGame(game, server.base(), "--scene DailyRewardClaim", 1500);
    EXPECT_TRUE(again.Has("DailyRewardClaim: nothing to claim today")) << again.Tail();
    EXPECT_FALSE(again.Has("DailyRewardClaim: claimed"));
    EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM login_claims"), 1);
  }
  // The same store, the server's clock a day on.
  ServerProcess tomorrow(serverDir, 0, true);
  ASSERT_TRUE(tomorrow.up()) << tomorrow.log();
  // The second server has a port of its own, so the address must come from tomorrow.
  const GameRun next = RunGame(game, tomorrow.base(), "--scene DailyRewardClaim", 1500);
  EXPECT_TRUE(next.Has("DailyRewardClaim: claimed day 2, streak 2")) << next.Tail();
  // The first day's claim is still in the store, so the second makes two.
  EXPECT_EQ(Count(tomorrow.store(), "SELECT COUNT(*) FROM login_claims"), 2) << tomorrow.log();
  EXPECT_GE(Count(tomorrow.store(), "SELECT COUNT(*) FROM bookings WHERE event = 31 AND note = 'd:2'"), 1);
  EXPECT_EQ(Count(tomorrow.store(), "SELECT COUNT(*) FROM bookings WHERE flag != ''"), 0) << tomorrow.log();
}

TEST_F(OnlineE2E, AFirstStartWithoutAnyNetworkPlaysNormallyAndCatchesUpLater) {
  // Chosen before any server runs and used for both halves, so the game later finds the server at
  // the very address that refused it before.
  const int port = ClosedPort();
  const std::string backend = "http://127.0.0.1:" + std::to_string(port) + "/velquora";
  const GameRun offline = RunGame(game, backend, "--scene SinglePlay --autoplay --mode endless --race-seconds 12", 40000);
  ASSERT_EQ(offline.exitCode, 0) << offline.Tail();
  EXPECT_TRUE(offline.Has("autoplay summary: mode ENDLESS")) << offline.Tail();
  EXPECT_TRUE(offline.Has("ProfileController.Login Web Error: "));
  EXPECT_TRUE(offline.Has("getTime Web Error: "));
  EXPECT_EQ(LocalUid(), 0);
  EXPECT_EQ(Count(LocalDb(), "SELECT COUNT(*) FROM t_level_try WHERE upload = 1"), 1) << "the race waits for upload";
  // Counted before the server starts; after the upload the server must hold exactly this many
  // rows.
  const int64_t ledger = Count(LocalDb(), "SELECT COUNT(*) FROM t_booking");

  ServerProcess server(serverDir, port);
  ASSERT_TRUE(server.up()) << server.log();
  const GameRun online = RunGame(game, backend, "--scene Boot", 3000);
  ASSERT_EQ(online.exitCode, 0) << online.Tail();
  EXPECT_GT(LocalUid(), 0);
  EXPECT_EQ(Count(LocalDb(), "SELECT COUNT(*) FROM t_level_try"), 0);
  EXPECT_EQ(Count(LocalDb(), "SELECT COUNT(*) FROM t_booking WHERE server_id = 0"), 0);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM levels"), 1);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM bookings"), ledger);
}

TEST_F(OnlineE2E, OverTlsTheGameTrustsOnlyACertificateItCanVerify) {
  const std::string tls = dir.path() + "/tls";
  std::filesystem::create_directories(tls);
  // The certificate names the loopback IP as a subject alternative name, because the game connects
  // by address and that is what verification compares. The key has no passphrase, so the server
  // can load it unattended.
  const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                           "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " + tls +
                           "/key.pem -out " + tls + "/cert.pem >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "the openssl tool could not make a test certificate";
  ServerProcess server(serverDir, 0, false, tls);
  ASSERT_TRUE(server.up()) << server.log();

  // Nobody vouches for a self-signed certificate, so without --backend-ca the login must end in an
  // error and leave no player on either side.
  const GameRun untrusted = RunGame(game, server.base("https"), "--scene Boot", 300);
  EXPECT_TRUE(untrusted.Has("ProfileController.Login Web Error: ")) << untrusted.Tail();
  EXPECT_EQ(LocalUid(), 0);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM players"), 0);

  // A self-signed certificate is its own issuer, so the same file serves as the authority to
  // trust.
  const GameRun trusted = RunGame(game, server.base("https"), "--scene Boot --backend-ca " + tls + "/cert.pem", 600);
  EXPECT_TRUE(trusted.Has("ProfileController.Login Received: ")) << trusted.Tail();
  EXPECT_GT(LocalUid(), 0);
}

}  // namespace
}  // namespace vq
