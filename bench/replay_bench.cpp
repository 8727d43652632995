// Replays as the backend would meet them: autopilot races of every mode recorded by the game
// executable, then each re-ridden headless from its stored text in a fresh process held to one core.
// Prints each race's replay size per minute of race and the re-ride's speed against real time (race
// time over the re-ride's wall time, start-up included, and over its CPU time), then the medians.
// Usage: replay_bench [race_seconds]   (default 120; distance runs to its finish)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FirstCore.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// The path is worked out from the benchmark's own binary, not from the working directory: a binary
// at build/bench/replay_bench looks for build/src/velquora. Moving either target in the build tree
// breaks this.
fs::path GameExecutable() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "velquora"; }

// The status is the raw wait status, not the exit code: an exit with 1 reads as 256, and 0 means a
// normal exit with code 0. The -1 stays if the wait fills nothing in.
struct ProcessCost {
  int status = -1;
  double wall = 0, cpu = 0;
};

/// Runs the game with args, its output thrown away; oneCore holds it to the first CPU it may use.
ProcessCost Run(const std::vector<std::string>& args, bool oneCore) {
  // The argv array only borrows character pointers, so this string and args must stay alive and
  // unchanged until execv has run.
  const std::string exe = GameExecutable().string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Text still buffered here would be copied into the child by fork and written a second time when
  // freopen flushes the child's stdout.
  std::fflush(stdout);
  const auto start = clock_type::now();
  const pid_t child = fork();
  if (child == 0) {
    // Affinity survives execv, so setting it between fork and exec holds the game to one core and
    // leaves the benchmark itself unrestricted.
    if (oneCore) vq::bench::HoldToFirstCore();
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(exe.c_str(), argv.data());
    // Reached only when execv fails. _Exit skips the exit handlers and stream flushes inherited
    // from the parent, and the caller sees a nonzero status.
    std::_Exit(127);
  }
  ProcessCost c;
  rusage ru{};
  // wait4 reaps the child and reports the usage of this one child, so costs of earlier runs do not
  // mix in.
  wait4(child, &c.status, 0, &ru);
  c.wall = std::chrono::duration<double>(clock_type::now() - start).count();
  c.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
          static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  return c;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle
// pair: {1, 2, 4, 10} gives 3. An empty list gives 0, which is what the summary shows if no race
// succeeds.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string seconds = argc > 1 ? argv[1] : "120";
  if (!fs::exists(GameExecutable())) {
    std::fprintf(stderr, "the game executable is not built: %s\n", GameExecutable().c_str());
    return 2;
  }
  struct Race {
    const char* name;
    std::vector<std::string> args;
  };
  const std::vector<Race> races = {
      {"endless", {"--mode", "endless", "--autoplay-style", "careful", "--race-seconds", seconds}},
      {"endless-risky", {"--mode", "endless", "--autoplay-style", "risky", "--revive", "gems", "--race-seconds", seconds}},
      {"time", {"--mode", "time", "--autoplay-style", "careful", "--race-seconds", seconds}},
      {"distance", {"--mode", "distance", "--autoplay-style", "careful"}},
      {"marathon", {"--mode", "marathon", "--way", "two", "--race-seconds", seconds}},
      {"free", {"--mode", "free", "--race-seconds", seconds}},
  };
  std::printf("%-14s %8s %9s %12s %10s %10s\n", "race", "race_s", "bytes", "KB_per_min", "x_wall", "x_cpu");
  std::vector<double> perMinute, wallSpeed, cpuSpeed;
  for (size_t i = 0; i < races.size(); ++i) {
    const Race& r = races[i];
    // The process id and race name keep directories apart, so the newest row read below belongs to
    // this race even when two benchmarks run at once.
    const fs::path dir = fs::temp_directory_path() / ("velquora-replay-bench-" + std::to_string(getpid()) + "-" + r.name);
    fs::create_directories(dir);
    // 40000 frames of 0.0166667 s come to about 667 s of game time. Each race gets its own fixed
    // seed, from 40 upwards.
    std::vector<std::string> rec = {"--headless", "--scene",  "SinglePlay", "--autoplay", "--fixed-dt", "0.0166667",
                                    "--frames",   "40000",    "--seed",     std::to_string(40 + i),   "--data-dir",
                                    dir.string(), "--log-level", "warn"};
    rec.insert(rec.end(), r.args.begin(), r.args.end());
    const ProcessCost recorded = Run(rec, false);
    // These zeros double as the failure mark: an exception or a missing row leaves them in place,
    // and the check after the query then skips the race.
    int64_t id = 0, durationMs = 0;
    size_t bytes = 0;
    try {
      SQLite::Database db((dir / "velquora").string(), SQLite::OPEN_READONLY);
      SQLite::Statement q(db, "SELECT id, duration, length(replay) FROM t_level_try ORDER BY id DESC LIMIT 1");
      if (q.executeStep()) {
        id = q.getColumn(0).getInt64();
        durationMs = q.getColumn(1).getInt64();
        bytes = static_cast<size_t>(q.getColumn(2).getInt64());
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", r.name, e.what());
    }
    // The duration must be above zero because the rates below divide by it.
    if (recorded.status != 0 || id == 0 || durationMs <= 0 || bytes == 0) {
      std::printf("%-14s the recording failed (status %d)\n", r.name, recorded.status);
      fs::remove_all(dir);
      continue;
    }
    // Rides the row just recorded, from the same data directory, this time on one core. Its wall
    // time includes process start-up.
    const ProcessCost played =
        Run({"--headless", "--replay", std::to_string(id), "--data-dir", dir.string(), "--log-level", "warn"}, true);
    const double raceSeconds = static_cast<double>(durationMs) / 1000.0;
    if (played.status != 0) {
      std::printf("%-14s the re-ride failed or differed (status %d)\n", r.name, played.status);
      fs::remove_all(dir);
      continue;
    }
    // For example, 61440 bytes over a 120 s race are 60 KB in 2 minutes, or 30 KB per minute.
    const double kbPerMin = static_cast<double>(bytes) / 1024.0 / (raceSeconds / 60.0);
    perMinute.push_back(kbPerMin);
    // A 120 s race re-ridden in 2 s counts as 60x. Only races that pass both checks reach these
    // lists, so failures do not pull the medians down.
    wallSpeed.push_back(raceSeconds / played.wall);
    cpuSpeed.push_back(raceSeconds / played.cpu);
    std::printf("%-14s %8.1f %9zu %12.2f %10.1f %10.1f\n", r.name, raceSeconds, bytes, kbPerMin,
                wallSpeed.back(), cpuSpeed.back());
    fs::remove_all(dir);
  }
  double load[3] = {};
  // getloadavg answers how many samples it filled in; -1 in the output marks a load that could not
  // be read.
  if (getloadavg(load, 3) < 1) load[0] = -1;
  std::printf("median: %.2f KB per minute of race (goal < 20), re-ride %.1fx real time on one core by wall clock, "
              "%.1fx by CPU time (goal >= 50); load average %.2f\n",
              Median(perMinute), Median(wallSpeed), Median(cpuSpeed), load[0]);
  return 0;
}
