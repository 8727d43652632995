/*
 * Runs the server as separate processes to check what a server inside the test cannot show: two
 * processes sharing one PostgreSQL database, a SIGTERM during a request, and the flagged command
 * reading data left by an earlier server. The socket helpers Connect, SendAll and ReadAll exist so
 * that a request can be sent in two halves around the signal. The first test is skipped when no
 * PostgreSQL is available.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "api/ApiFixture.h"
#include "domain/WireTime.h"
#include "support/Processes.h"
#include "support/ServerProcess.h"

namespace vq::server::testing {
namespace {

// The temporary stream closes at the end of its statement, so the file is complete before a server
// reads it. The file lies in dir, which the caller has to keep alive while servers may need it.
std::string WriteConfig(const TempDir& dir) {
  const std::string path = dir.file("config.json");
  std::ofstream(path) << R"({"rate_limit_per_minute": 100000, "latest_version": "1.1.0", "threads": 4})";
  return path;
}

// With uid 0 this creates a player, otherwise it logs in an existing one. Members missing from the
// reply become 0 or "", so callers that depend on the login check the uid themselves.
Player LoginVia(const TestClient& c, const std::string& did, int64_t uid = 0) {
  const Reply r = c.get("/velquora/login", LoginQuery(uid, did));
  EXPECT_EQ(r.status, 200) << r.text;
  return Player{r.body.value("uid", int64_t{0}), r.body.value("did", int64_t{0}), r.body.value("token", ""), did};
}

TEST(TwoProcessesOnOnePostgres, ShareThePlayersTheirTokensAndTheDedup) {
  std::string why;
  PgCluster* pg = SharedPostgres(why);
  // A null pointer means there is no cluster to test with, and why holds the reason shown for the
  // skip.
  if (!pg) GTEST_SKIP() << why;
  TempDir dir("vq-two");
  // Both processes get the same database URL; the database is the only thing they share besides
  // the config file.
  const std::string url = pg->createDatabase();
  const std::string config = WriteConfig(dir);
  ServerProcess a({"--db", url, "--config", config});
  ServerProcess b({"--db", url, "--config", config});
  TestClient ca("127.0.0.1", a.port()), cb("127.0.0.1", b.port());

  const Player p = LoginVia(ca, "shared device");
  ASSERT_GT(p.uid, 0);
  ca.token = cb.token = p.token;
  // A token issued by one process is good at the other.
  EXPECT_EQ(cb.postForm("/velquora/snapshot", {{"uid", std::to_string(p.uid)}},
                        {{"gem", "0"}, {"coin", "1000"}, {"uname", "Shared"}, {"avatar", "2"}, {"dress", "{}"}, {"exp", "0"}})
                .status,
            200);
  EXPECT_EQ(ca.get("/velquora/queryuser", {{"uid", std::to_string(p.uid)}}).body["user"]["uname"], "Shared");

  BookingReport row;
  row.uid = p.uid;
  row.device = p.device;
  // The same row goes first to b and then to a. Equal ids show that the repeat is recognised
  // through the database and not by the memory of one process.
  const Reply viaB = cb.get("/velquora/report_booking", BookingQuery(row));
  const Reply viaA = ca.get("/velquora/report_booking", BookingQuery(row));
  ASSERT_EQ(viaB.status, 200) << viaB.text;
  EXPECT_EQ(viaA.body["id_in_server"], viaB.body["id_in_server"]);

  // The same race sent to both processes at once is one row.
  // These processes run on the real clock, so the race is stamped now to land on today's board.
  const int64_t now = SystemClock().now();
  LevelReport race;
  race.uid = p.uid;
  race.localId = 5;
  race.endTime = FormatWireTime(now);
  // The start lies 200 seconds back, which leaves room for the default race of two minutes; a race
  // longer than its device clock would be flagged.
  race.startTimeLocal = FormatWireTime(now - 200);
  race.endTimeLocal = FormatWireTime(now);
  // Each thread writes only its own element and the vector keeps its size, so no lock is needed.
  // Odd indexes go to a and even ones to b, five requests each.
  std::vector<int64_t> ids(10, -1);
  std::vector<std::thread> senders;
  for (size_t i = 0; i < ids.size(); ++i)
    senders.emplace_back([&, i] {
      // One client each: a client's connection serves one request at a time.
      TestClient c("127.0.0.1", i % 2 ? a.port() : b.port());
      c.token = p.token;
      ids[i] = c.get("/velquora/report_level", LevelQuery(race)).body.value("id_in_server", int64_t{-1});
    });
  // All threads must be joined before ids is read and before the variables they capture go out of
  // scope.
  for (auto& t : senders) t.join();
  for (int64_t id : ids) EXPECT_EQ(id, ids[0]);
  // Equality alone would also hold if every request had failed and left -1, so the id must be
  // positive too.
  EXPECT_GT(ids[0], 0);
  const Reply board =
      ca.get("/velquora/queryrank", {{"uid", std::to_string(p.uid)}, {"ver", "1"}, {"l", "9901"}, {"day", "1"}});
  ASSERT_EQ(board.body["ranks"].size(), 1u) << board.text;
  EXPECT_EQ(board.body["ranks"][0]["uname"], "Shared");

  // A new login at one process retires the token at the other.
  const Player again = LoginVia(cb, "shared device", p.uid);
  EXPECT_EQ(again.uid, p.uid);
  // ca still carries the token from the first login, which the login through cb has just replaced.
  EXPECT_EQ(ca.get("/velquora/loginreward", {{"uid", std::to_string(p.uid)}}).status, 401);
  // A login of that player from another device is refused by either.
  EXPECT_EQ(ca.get("/velquora/login", LoginQuery(p.uid, "intruder")).status, 403);

  EXPECT_EQ(a.terminate(), 0) << a.log();
  EXPECT_EQ(b.terminate(), 0) << b.log();
}

// Opens a TCP connection to the loopback address and returns the descriptor, which the caller must
// close. On a refused connection it closes the socket itself and returns -1.
int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// send may take only part of the data, so the loop continues from the first unsent byte.
// MSG_NOSIGNAL turns a connection closed by the server into an error return; without it SIGPIPE
// could end the test program.
void SendAll(int fd, const std::string& s) {
  size_t sent = 0;
  while (sent < s.size()) {
    const ssize_t n = send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
    ASSERT_GT(n, 0);
    sent += static_cast<size_t>(n);
  }
}

// Reads until the header's blank line and a closing brace have both been seen, which suits a short
// reply with one flat JSON object. It does not look at Content-Length, so a nested body could be
// cut short.
std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  // Limits each recv to ten seconds, so a server that never replies ends in a failed check and not
  // in a hang.
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  while (true) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.find("\r\n\r\n") != std::string::npos && out.find("}") != std::string::npos) break;
  }
  return out;
}

TEST(ServerProcessOnSqlite, SigtermFinishesTheRequestInFlightThenExitsCleanly) {
  TempDir data("vq-sigterm");
  ServerProcess s({"--data-dir", data.path(), "--log-level", "debug"});
  const Player p = LoginVia(TestClient("127.0.0.1", s.port()), "device-7f3a");

  const std::string body = R"([{"id":1,"name":"level_end","params":{"name":"arcade"},"time":"2024-03-01 12:00:00"}])";
  const int fd = Connect(s.port());
  ASSERT_GE(fd, 0);
  // Content-Length announces the whole body but only its first 20 bytes are sent, which keeps the
  // request open until the second SendAll.
  SendAll(fd, "POST /velquora/analytics?uid=" + std::to_string(p.uid) +
                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + p.token +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                  body.substr(0, 20));
  // The first pause lets the server take up the request before the signal; the second gives a
  // server that does not wait enough time to exit and be noticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(s.pid(), SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A timeout of 0 only looks at the process without waiting, and -2 means it is still running.
  EXPECT_EQ(WaitFor(s.pid(), 0), -2) << "the server must wait for the request in flight";
  SendAll(fd, body.substr(20));
  const std::string reply = ReadAll(fd);
  close(fd);
  EXPECT_NE(reply.find("200 OK"), std::string::npos) << reply;
  EXPECT_NE(reply.find("\"accepted\":1"), std::string::npos) << reply;
  // The exit status and the log are checked only after the reply, once the server had its chance
  // to finish. The closing log line exists only after the shutdown.
  EXPECT_EQ(s.terminate(), 0) << s.log();
  EXPECT_NE(s.log().find("velquora-server stopped"), std::string::npos) << s.log();
  // Even the per-request lines name only the method, the path and the status.
  EXPECT_NE(s.log().find("HttpServer POST /velquora/analytics 200"), std::string::npos) << s.log();
  EXPECT_EQ(s.log().find(p.token), std::string::npos) << "tokens never reach the log";
  // Only the tail of "device-7f3a" is searched for, so an identifier logged in part would be found
  // too.
  EXPECT_EQ(s.log().find("7f3a"), std::string::npos) << "nor do the device identifiers of the queries";
}

TEST(ServerProcessOnSqlite, TheFlaggedCommandListsFlaggedPlayersAndTheirRows) {
  TempDir data("vq-flagged");
  {
    // The inner block destroys this server before the command below opens the same data directory,
    // so the rows must have outlived the process's use of them.
    ServerOptions o;
    o.dataDir = data.path();
    InProcessServer s({}, TestConfig(), o);
    TestClient c = s.client();
    const Player p = LoginVia(c, "cheater");
    c.token = p.token;
    LevelReport r;
    r.uid = p.uid;
    r.localId = 77;
    r.meters = 500000;
    ASSERT_EQ(c.get("/velquora/report_level", LevelQuery(r)).status, 200);
  }
  const std::string out = data.file("out.txt");
  // The qualified name is needed because a test body is a member of a class derived from
  // GoogleTest's Test, whose own Run would be found first.
  ASSERT_EQ(testing::Run({VELQUORA_SERVER_EXE, "flagged", "--data-dir", data.path()}, out), 0) << ReadFile(out);
  const std::string text = ReadFile(out);
  // The first player of a new data directory gets uid 1; the trailing space keeps "player 10" from
  // matching.
  EXPECT_NE(text.find("player 1 "), std::string::npos) << text;
  EXPECT_NE(text.find("distance_over_time"), std::string::npos) << text;
  EXPECT_NE(text.find("race 77"), std::string::npos) << text;
}

}  // namespace
}  // namespace vq::server::testing
