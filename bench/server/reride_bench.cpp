// The server's re-rides against real time on one core: autopilot races recorded by the game, then
// reported with their replays to a server in this process whose single worker re-rides them with the
// same executable. The whole process (server, worker and every child game) is held to one core.
// Prints race time over the wall time from the first upload to the last verdict, and over the
// children's CPU time, per run and as medians, with the load average.
// Usage: reride_bench [races] [race_seconds] [runs]   (default 4 races of 60 s, 3 runs)
#include <sys/resource.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../FirstCore.h"
#include "support/GameRequests.h"
#include "support/InProcessServer.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::server;
using namespace vq::server::testing;

// This binary sits one directory deeper than the replay benchmark, hence three steps up:
// build/bench/server/reride_bench finds build/src/velquora.
fs::path GameExecutable() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path() / "src" / "velquora";
}

// Recorded once and reused by each run. The report's uid is not set here, because it comes from
// the login on each run's own server.
struct Race {
  LevelReport report;
  std::string replay;
  double seconds = 0;
};

// Answers false when the game exits with an error, stores no attempt or stores an empty replay. A
// database that cannot be opened throws instead.
bool Record(const std::string& game, int seed, int seconds, Race& out) {
  TempDir dir("vq-reride-bench");
  const std::string cmd = game + " --headless --scene SinglePlay --autoplay --frames -1 --fixed-dt 0.0166667 --seed " +
                          std::to_string(seed) + " --mode endless --autoplay-style careful --race-seconds " +
                          std::to_string(seconds) + " --data-dir " + dir.path() + " > /dev/null 2>&1";
  // The game's CPU time here also lands in the children's total, which is why the runs below
  // measure a difference.
  if (std::system(cmd.c_str()) != 0) return false;
  SQLite::Database db(dir.path() + "/velquora", SQLite::OPEN_READONLY);
  SQLite::Statement q(db, "SELECT level, pass, score, duration, meters, replay FROM t_level_try ORDER BY id DESC LIMIT 1");
  if (!q.executeStep()) return false;
  out.report.level = q.getColumn(0).getInt();
  out.report.pass = q.getColumn(1).getInt();
  out.report.score = q.getColumn(2).getInt();
  out.report.duration = q.getColumn(3).getInt();
  out.report.meters = q.getColumn(4).getInt();
  out.replay = q.getColumn(5).getString();
  // The stored duration is in milliseconds: 60000 becomes 60 s.
  out.seconds = out.report.duration / 1000.0;
  return !out.replay.empty();
}

// Threads and processes inherit the affinity of the thread that starts them, so this must be
// called before the server is created. A negative answer means no core was set, and nothing is
// printed.
void HoldToOneCore() {
  if (const int c = vq::bench::HoldToFirstCore(); c >= 0) std::printf("held to core %d\n", c);
}

// Counts children that have ended and been waited for, summed since this process began. Work done
// by the server's own threads is not part of it.
double ChildrenCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Sorts its own copy; an even count gives the mean of the middle two, an empty list 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi turns text that is not a number into 0, and the floor of 1 then keeps the race list and
  // the medians from being empty.
  const int races = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::string game = GameExecutable().string();
  std::vector<Race> recorded(static_cast<size_t>(races));
  // Each race has its own seed, and all runs re-ride the same recordings, so their speeds can be
  // compared.
  for (int i = 0; i < races; ++i)
    if (!Record(game, 100 + i, seconds, recorded[static_cast<size_t>(i)])) {
      std::fprintf(stderr, "race %d was not recorded\n", i);
      return 1;
    }
  double raceSeconds = 0;
  for (const Race& r : recorded) raceSeconds += r.seconds;
  // Called after the recordings, which are thus free to use other cores, and before the first
  // server starts.
  HoldToOneCore();
  double load[3] = {-1, -1, -1};
  getloadavg(load, 3);
  std::printf("%d races, %.0f s of race in all; load average %.1f\n", races, raceSeconds, load[0]);

  std::vector<double> wallSpeed, cpuSpeed;
  for (int run = 0; run < runs; ++run) {
    ServerConfig config;
    // Far above the three requests a run sends for each race, so the limit does not get in the way
    // of the measurement.
    config.rateLimitPerMinute = 100000;
    ServerOptions options;
    options.replayBinary = game;
    // With a single worker the re-rides go one after another, so the wall time reflects one queue.
    options.replayWorkers = 1;
    InProcessServer server({}, config, options);
    std::vector<std::pair<std::string, LevelReport>> players;  // token, race
    for (int i = 0; i < races; ++i) {
      TestClient c = server.client();
      // Each race gets a player of its own, which is why every upload below can name the same
      // local_id of 1.
      const Reply login = c.get("/velquora/login", LoginQuery(0, "bench-" + std::to_string(i)));
      c.token = login.body.value("token", std::string());
      // A copy, so the uid of this run's player does not leak into the recording used by the next
      // run.
      LevelReport r = recorded[static_cast<size_t>(i)].report;
      r.uid = login.body.value("uid", int64_t{0});
      // The races are reported before the clock starts; the timed part then holds only the replay
      // uploads and their re-rides.
      if (c.get("/velquora/report_level", LevelQuery(r)).status != 200) return 1;
      players.emplace_back(c.token, r);
    }
    // The baseline takes out the recordings and earlier runs, leaving the CPU time of this run's
    // children.
    const double cpuBefore = ChildrenCpu();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < races; ++i) {
      const auto& [token, r] = players[static_cast<size_t>(i)];
      TestClient c = server.client();
      c.token = token;
      const Reply sent = c.raw("POST",
                               "/velquora/report_replay?" + EncodeQuery({{"uid", std::to_string(r.uid)}, {"local_id", "1"}}),
                               recorded[static_cast<size_t>(i)].replay, "text/plain");
      if (sent.status != 200) return 1;
    }
    std::vector<int64_t> counts;
    for (;;) {
      // Each poll opens a new transaction to read the current counts, and closes it before
      // sleeping so that it is not held open while the worker stores its results.
      auto tx = server.store().begin();
      counts = tx->replayCounts();
      tx->commit();
      // The run is over once the first two counts are both zero. The third is the verified count
      // printed below, so a replay that was not verified shows as a number smaller than the races
      // sent.
      if (counts[0] + counts[1] == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The 5 ms sleep between polls can add slightly to this time, which matters little over runs
    // of seconds.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ChildrenCpu() - cpuBefore;
    // Four races of 60 s make 240 s; finishing them in 4 s of wall time is 60x.
    wallSpeed.push_back(raceSeconds / wall);
    cpuSpeed.push_back(raceSeconds / cpu);
    std::printf("run %d: %lld verified of %d, %.2f s wall (%.1fx real time), %.2f s CPU (%.1fx)\n", run + 1,
                static_cast<long long>(counts[2]), races, wall, wallSpeed.back(), cpu, cpuSpeed.back());
  }
  // Read again, so the last line shows the load after the runs rather than the one printed at the
  // start.
  getloadavg(load, 3);
  std::printf("median: %.1fx real time by wall clock, %.1fx by CPU; load average %.1f\n", Median(wallSpeed),
              Median(cpuSpeed), load[0]);
  return 0;
}
