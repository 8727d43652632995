// Races recorded by the autopilot in the real executable, then each replayed from its stored attempt row
// in a fresh process: the replay must end where the recording ended, to the point and the frame. A part
// of them is recorded without a fixed frame time while the machine is kept busy, so their steps are
// whatever the loaded machine gave. The processes run side by side to keep the suite short.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "game/race/replay/ReplayCodec.h"
#include "platform/services/Application.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// Runs the game as separate processes and compares what they leave behind: their logs, parsed by
// the Read functions and RecordedFrames, and the attempt row that LastAttempt reads from the
// database. A race keeps one index throughout, for its case, data directory, recording and
// outcome, so pool threads write to separate elements without a lock. All recordings finish before
// the first replay starts, and failures are gathered as text and reported on the main thread. The
// second test alters the build id inside a recorded replay and expects the game to refuse it.
const std::string kExe = std::string(VELQUORA_BINARY_DIR) + "/src/velquora";

// The exit code stays -1 when the process could not be started, so a failed start never looks like
// success.
struct ProcessRun {
  int exitCode = -1;
  std::string log;
};

// The shell splits the arguments at spaces, so they are passed on as one string. Errors are merged
// into the output, and the log is read to its end before the process is waited for.
ProcessRun Execute(const std::string& args) {
  ProcessRun r;
  FILE* p = popen((kExe + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.log += buf.data();
  // This is the wait status, not the plain exit code: on Linux an exit with 1 arrives as 256.
  // Compare it with 0 and nothing else.
  r.exitCode = pclose(p);
  return r;
}

struct Summary {
  bool found = false;
  int pass = -1;
  long distance = -1, score = -1, crashes = -1, revives = -1;
};

Summary ReadSummary(const std::string& log) {
  // Built once and then shared by the pool threads; initialising a local static is thread-safe.
  // Pass and score allow a minus sign because a race left early can store -1.
  static const std::regex line(
      R"(autoplay summary: mode \w+, pass (-?\d+), distance (\d+) m, score (-?\d+), coins \d+, experience \d+, )"
      R"(near misses \d+, crashes (\d+), revives (\d+))");
  Summary s;
  std::smatch m;
  if (!std::regex_search(log, m, line)) return s;
  s.found = true;
  s.pass = std::stoi(m[1]);
  s.distance = std::stol(m[2]);
  s.score = std::stol(m[3]);
  s.crashes = std::stol(m[4]);
  s.revives = std::stol(m[5]);
  return s;
}

// Gives -1 when the recorder's line is absent, which the caller rejects together with 0.
long RecordedFrames(const std::string& log) {
  static const std::regex line(R"(RaceRecorder: (\d+) frames)");
  std::smatch m;
  return std::regex_search(log, m, line) ? std::stol(m[1]) : -1;
}

// The flag is needed beside the numbers: a row may itself hold a score of -1, which would equal
// the default left by a missing check line.
struct Check {
  bool same = false;
  int pass = -1;
  long score = -1, duration = -1, meters = -1, frames = -1;
};

Check ReadCheck(const std::string& log) {
  // Matches the "same as recorded" wording alone, so any other verdict leaves the flag false and
  // the numbers at -1.
  static const std::regex line(
      R"(replay check: same as recorded, pass (-?\d+), score (-?\d+), duration (-?\d+) ms, (-?\d+) m after (\d+) frames)");
  Check c;
  std::smatch m;
  if (!std::regex_search(log, m, line)) return c;
  c.same = true;
  c.pass = std::stoi(m[1]);
  c.score = std::stol(m[2]);
  c.duration = std::stol(m[3]);
  c.meters = std::stol(m[4]);
  c.frames = std::stol(m[5]);
  return c;
}

struct Row {
  bool found = false;
  int64_t id = 0;
  int pass = -1;
  long score = -1, duration = -1, meters = -1;
  std::string replay;
};

// Reads the newest row, the one with the highest id. An empty table gives a row not found, while a
// database that cannot be opened makes SQLiteCpp throw, so call this after the recording has
// finished.
Row LastAttempt(const std::string& dir) {
  Row r;
  SQLite::Database db(dir + "/velquora", SQLite::OPEN_READONLY);
  SQLite::Statement q(db, "SELECT id, pass, score, duration, meters, replay FROM t_level_try ORDER BY id DESC LIMIT 1");
  if (!q.executeStep()) return r;
  r.found = true;
  r.id = q.getColumn(0).getInt64();
  r.pass = q.getColumn(1).getInt();
  r.score = q.getColumn(2).getInt64();
  r.duration = q.getColumn(3).getInt64();
  r.meters = q.getColumn(4).getInt64();
  r.replay = q.getColumn(5).getString();
  return r;
}

struct RaceCase {
  std::string args;   // the recording's choices
  bool fixedDt = true;
};

/// Fifty races over every mode, way, scenery, weather, riding style and revive; the last ten without a
/// fixed frame time.
std::vector<RaceCase> Cases() {
  const char* modes[] = {"endless", "time", "distance", "marathon", "free"};
  const char* ways[] = {"one", "two", "reverse"};
  const char* sceneries[] = {"forest", "desert", "city", "mountain", "seashore"};
  const char* weathers[] = {"noon", "sunset", "night", "foggy", "rainy", "snowy"};
  // "never" stands twice, so about half the races run without revives.
  const char* revives[] = {"never", "gems", "never", "ad"};
  std::vector<RaceCase> out;
  for (int i = 0; i < 50; ++i) {
    RaceCase c;
    // The fixed-step races must stay at the front: the test counts them up to the first variable
    // one and treats the rest as variable.
    c.fixedDt = i < 40;
    // The lists advance at different rates, so their combinations keep changing. Race 23 gets seed
    // 1000 + 851 = 1851, marathon (23 % 5 = 3), two (4 % 3 = 1), city (7 % 5 = 2), snowy (11 % 6 =
    // 5), careful (23 % 3 = 2), ad (3 % 4 = 3) and 6 + 3 * 2 = 12 seconds.
    c.args = "--seed " + std::to_string(1000 + i * 37) + " --mode " + modes[i % 5] + " --way " + ways[(i / 5) % 3] +
             " --scenery " + sceneries[(i / 3) % 5] + " --weather " + weathers[(i / 2) % 6] +
             " --autoplay-style " + (i % 3 == 2 ? "careful" : "risky") + " --revive " + revives[(i / 7) % 4] +
             " --race-seconds " + std::to_string(6 + (i % 4) * 2);
    out.push_back(c);
  }
  return out;
}

/// Runs job(0..n-1) on a few threads at once.
void Parallel(size_t n, const std::function<void(size_t)>& job) {
  // Half the hardware threads, held between 2 and 8: 12 give 6, 32 give 8, and an unknown count,
  // reported as 0, gives 2.
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 2, 8);
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w)
    pool.emplace_back([&] {
      // The atomic counter hands each index to one worker, and a worker that finishes early takes
      // the next. Jobs run in no fixed order.
      for (size_t i = next++; i < n; i = next++) job(i);
    });
  // After the joins every job is done, so the caller can read the results without locking.
  for (auto& t : pool) t.join();
}

/// Busy threads keeping the machine loaded while they live.
class Load {
 public:
  explicit Load(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
      burners_.emplace_back([this] {
        // Volatile keeps the compiler from removing arithmetic whose result nobody reads.
        volatile double x = 1;
        while (!stop_) x = x * 1.0000001 + 1e-9;
      });
  }
  ~Load() {
    // Must come before the joins, which would otherwise wait for loops that never end.
    stop_ = true;
    for (auto& t : burners_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> burners_;
};

struct Outcome {
  std::string failure;  // empty: the replay matched
  bool crashed = false;
};

TEST(ReplayDeterminism, FiftySeededRacesReplayFromTheirRowsInFreshProcesses) {
  ASSERT_TRUE(std::filesystem::exists(kExe)) << "the game executable is not built: " << kExe;
  const std::vector<RaceCase> cases = Cases();
  // The directories live until the test ends, because each replay reads the database its recording
  // wrote there.
  std::vector<std::unique_ptr<test::TempDir>> dirs;
  for (size_t i = 0; i < cases.size(); ++i) dirs.push_back(std::make_unique<test::TempDir>());
  // Sized in advance: the threads write to existing elements and the vector never reallocates
  // under them.
  std::vector<ProcessRun> records(cases.size());
  auto record = [&](size_t i) {
    const RaceCase& c = cases[i];
    // Variable frame time: the real time each frame took, paced to about 60 frames a second.
    const std::string timing = c.fixedDt ? "--fixed-dt 0.0166667" : "--max-fps 60";
    records[i] = Execute("--headless --scene SinglePlay --autoplay --frames 6000 " + timing + " " + c.args +
                         " --data-dir " + dirs[i]->path());
  };
  // Comes to 40 with the present cases, so job i of the second batch is race 40 + i.
  size_t fixedCount = 0;
  while (fixedCount < cases.size() && cases[fixedCount].fixedDt) ++fixedCount;
  Parallel(fixedCount, record);
  {
    // Lives just for this block, so the load is gone before the replays begin.
    const Load load(std::max(2u, std::thread::hardware_concurrency() / 2));
    Parallel(cases.size() - fixedCount, [&](size_t i) { record(fixedCount + i); });
  }

  std::vector<Outcome> outcomes(cases.size());
  Parallel(cases.size(), [&](size_t i) {
    Outcome& o = outcomes[i];
    const ProcessRun& rec = records[i];
    const Summary recorded = ReadSummary(rec.log);
    const long frames = RecordedFrames(rec.log);
    if (rec.exitCode != 0 || !recorded.found || frames <= 0) {
      // Kept as text, since an ASSERT inside this lambda would merely leave the lambda.
      o.failure = "the recording did not finish (exit " + std::to_string(rec.exitCode) + ")";
      return;
    }
    o.crashed = recorded.crashes > 0;
    const Row row = LastAttempt(dirs[i]->path());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (!row.found || row.replay.rfind("vqr1:", 0) != 0) {
      o.failure = "the attempt row holds no replay";
      return;
    }
    // No seed, mode or timing is passed: the replay has to take them from the stored row.
    const ProcessRun play = Execute("--headless --replay " + std::to_string(row.id) + " --data-dir " + dirs[i]->path());
    const Check check = ReadCheck(play.log);
    const Summary replayed = ReadSummary(play.log);
    // Differences are gathered, not stopped at the first, so one failure shows everything that
    // drifted.
    std::string diff;
    if (play.exitCode != 0) diff += " exit " + std::to_string(play.exitCode) + ";";
    if (!check.same) diff += " no matching check line;";
    if (check.pass != row.pass) diff += " pass " + std::to_string(check.pass) + " vs " + std::to_string(row.pass) + ";";
    if (check.score != row.score) diff += " score " + std::to_string(check.score) + " vs " + std::to_string(row.score) + ";";
    if (check.duration != row.duration)
      diff += " duration " + std::to_string(check.duration) + " vs " + std::to_string(row.duration) + ";";
    if (check.meters != row.meters) diff += " meters " + std::to_string(check.meters) + " vs " + std::to_string(row.meters) + ";";
    // The row has no frame count, so the recorder's own log line supplies it; crashes and revives
    // likewise come from the summaries.
    if (check.frames != frames) diff += " frames " + std::to_string(check.frames) + " vs " + std::to_string(frames) + ";";
    if (!replayed.found || replayed.score != recorded.score || replayed.distance != recorded.distance ||
        replayed.crashes != recorded.crashes || replayed.revives != recorded.revives)
      diff += " the summary differs from the recording's;";
    // Keeps the last 3000 characters: a log of 5000 starts at 2000. The size test prevents the
    // unsigned subtraction from wrapping on a shorter log.
    if (!diff.empty()) o.failure = diff + "\n" + play.log.substr(play.log.size() > 3000 ? play.log.size() - 3000 : 0);
  });

  int crashed = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(outcomes[i].failure.empty()) << "race " << i << " (" << cases[i].args
                                             << (cases[i].fixedDt ? "" : ", variable frame time") << "):"
                                             << outcomes[i].failure;
    if (cases[i].fixedDt) crashed += outcomes[i].crashed ? 1 : 0;
  }
  // Crashes (the rider's tumble, the bike's slide, revives) are the hardest part to repeat: some races
  // must have them. Only the fixed-step races are counted, since whether a race ridden at the machine's
  // own frame times crashes depends on how loaded the machine is.
  EXPECT_GE(crashed, 3);
}

TEST(ReplayDeterminism, AReplayOfAnotherBuildIsRefusedWithAMessageNamingBoth) {
  ASSERT_TRUE(std::filesystem::exists(kExe)) << "the game executable is not built: " << kExe;
  test::TempDir dir;
  const ProcessRun rec = Execute("--headless --scene SinglePlay --autoplay --frames 2000 --fixed-dt 0.0166667 --seed 5 "
                          "--mode distance --race-seconds 4 --data-dir " + dir.path());
  ASSERT_EQ(rec.exitCode, 0) << rec.log;
  const Row row = LastAttempt(dir.path());
  ASSERT_TRUE(row.found);
  auto decoded = ReplayCodec::Decode(row.replay, "");
  ASSERT_TRUE(decoded.replay) << decoded.error;
  // Shows that the recording carries this build's id, so the change below is what makes it
  // foreign.
  ASSERT_EQ(decoded.replay->buildId, Application::buildId());
  decoded.replay->buildId = "0.9.0+older-x86_64";
  const std::string file = dir.file("older.vqr");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // game opens it.
  std::ofstream(file) << ReplayCodec::Encode(*decoded.replay) << "\n";

  const ProcessRun play = Execute("--headless --replay-file " + file + " --data-dir " + dir.path());
  EXPECT_NE(play.exitCode, 0);
  EXPECT_NE(play.log.find("refused: the replay was recorded on build 0.9.0+older-x86_64 and this is build " +
                          Application::buildId() + "; a replay plays only on the build that recorded it"),
            std::string::npos)
      << play.log;
  // The check line belongs to a replay that ran, so its absence is the sign that none did.
  EXPECT_EQ(play.log.find("replay check"), std::string::npos) << "nothing of it may play";
}

}  // namespace
}  // namespace vq
