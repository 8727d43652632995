// Whole races ridden by the autopilot in the real game executable, headless, then checked in the database
// the race left behind.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "support/TestSupport.h"

namespace vq {
namespace {

// Each race is a child process: RunRace starts the game headless with a fixed time step, gathers
// its output and reads the summary line into this struct. The tests then open the SQLite file the
// process left in its data directory and compare the summary with the attempt row, the player's
// values, the achievements and the ledger. The database is read only after RunRace has returned,
// when the process has ended. Two tests run the game twice on one directory, editing the gem
// balance in between. The -1 defaults mark a run whose summary was not found.
struct RaceRun {
  int exitCode = -1;
  std::string log;
  bool summary = false;
  int pass = -1, coins = -1, exp = -1, crashes = -1, revives = -1, nearMisses = -1, nearMissPoints = -1;
  float score = 0, distance = 0;
};

// The frame cap is the only bound on a race given no --race-seconds: 40000 frames of 0.0166667 s
// are about 667 s of game time. When nothing can be started the untouched defaults come back, so
// callers test summary or exitCode before the other fields.
RaceRun RunRace(const std::string& dataDir, const std::string& mode, const std::string& extra, int frames = 40000) {
  const std::string exe = std::string(VELQUORA_BINARY_DIR) + "/src/velquora";
  const std::string cmd = exe + " --headless --scene SinglePlay --autoplay --fixed-dt 0.0166667 --frames " +
                          std::to_string(frames) +
                          " --mode " + mode + " --data-dir " + dataDir + " " + extra + " 2>&1";
  RaceRun r;
  if (!std::filesystem::exists(exe)) {
    // With exitCode still -1 and summary false, the caller's first assertion fails and prints this
    // text in place of a game log.
    r.log = "the game executable is not built: " + exe;
    return r;
  }
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  // Output is read to its end before pclose, as a child with a full pipe would block. A line
  // longer than the buffer arrives in pieces that the appending joins again.
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.log += buf.data();
  // This is the raw wait status, not the exit code: on Linux an exit code of 1 arrives as 256.
  // Comparing it with 0 is still right, since 0 means a normal exit with code 0.
  r.exitCode = pclose(p);
  std::smatch m;
  // The score may carry a minus sign because a goal race left early scores -1. Distance is printed
  // in whole metres, so it can differ from the stored one by rounding.
  const std::regex line(
      R"(autoplay summary: mode (\w+), pass (-?\d+), distance (\d+) m, score (-?\d+), coins (\d+), experience (\d+), )"
      R"(near misses (\d+), crashes (\d+), revives (\d+), near-miss points (\d+))");
  if (std::regex_search(r.log, m, line)) {
    r.summary = true;
    r.pass = std::stoi(m[2]);
    r.distance = std::stof(m[3]);
    r.score = std::stof(m[4]);
    r.coins = std::stoi(m[5]);
    r.exp = std::stoi(m[6]);
    // Groups are numbered by their place in the printed line, where near misses (7) come before
    // crashes (8) and revives (9). A change to the line's order must be followed here.
    r.crashes = std::stoi(m[8]);
    r.revives = std::stoi(m[9]);
    r.nearMisses = std::stoi(m[7]);
    r.nearMissPoints = std::stoi(m[10]);
  }
  return r;
}

// Gives -1 when there is no such row, so a check for 0 also proves that the row exists.
int64_t PlayerValue(SQLite::Database& db, const char* name) {
  SQLite::Statement q(db, "SELECT val FROM t_player WHERE name = ?");
  q.bind(1, name);
  return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

int64_t AchieveProgress(SQLite::Database& db, int id) {
  SQLite::Statement q(db, "SELECT progress FROM t_achieve WHERE id = ?");
  q.bind(1, id);
  return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

struct ModeCase {
  const char* mode;
  int code;
  const char* extra;
  // The tests see 0 for a race left early and 2 for one that reached its end, by clock or by
  // distance.
  int pass;            // the attempt's pass value
  int achieveBest;     // the best-score achievement this mode posts (0: none)
  // Read only when achieveBest is not 0.
  int achieveTotal;
};

class AutopilotRaceTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AutopilotRaceTest, RaceLeavesItsRecords) {
  const ModeCase c = GetParam();
  // The checks below need a database no other race has written to: they expect one attempt row and
  // coins counted up from 1000.
  test::TempDir dir;
  const RaceRun run = RunRace(dir.path(), c.mode, std::string("--seed 11 ") + c.extra);
  // Only the last 3000 characters are shown. The size test matters because the subtraction is
  // unsigned: a 500-character log would wrap to a huge offset and substr would throw.
  ASSERT_EQ(run.exitCode, 0) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_TRUE(run.summary) << "no summary line";
  EXPECT_EQ(run.pass, c.pass);
  EXPECT_GT(run.distance, 0) << "the autopilot rode";

  SQLite::Database db(dir.file("velquora"), SQLite::OPEN_READONLY);
  SQLite::Statement attempt(db,
                            "SELECT level, pass, score, duration, coin, meters, revive_num, inter_ad FROM t_level_try");
  ASSERT_TRUE(attempt.executeStep()) << "no attempt row";
  EXPECT_EQ(attempt.getColumn(0).getInt(), c.code);
  EXPECT_EQ(attempt.getColumn(1).getInt(), c.pass);
  const int score = attempt.getColumn(2).getInt();
  // Distance (9903) and marathon (9905) are won by getting there, so leaving after 12 s gives no
  // result to compare with the summary's score.
  const bool goal = c.code == 9903 || c.code == 9905;
  if (goal) {
    EXPECT_EQ(score, -1) << "a goal race left early scores -1";
  } else {
    EXPECT_EQ(score, static_cast<int>(run.score));
  }
  const int duration = attempt.getColumn(3).getInt();
  if (c.code == 9902) {
    EXPECT_GE(duration, 60000) << "the countdown ran for at least its 60 s";
  } else {
    // The tolerance of 40 ms allows two frames of about 16.7 ms, as a race can end only on a frame
    // boundary.
    EXPECT_NEAR(duration, 12000, 40) << "left after 12 s of race time";
  }
  EXPECT_EQ(attempt.getColumn(4).getInt(), run.coins);
  EXPECT_NEAR(attempt.getColumn(5).getInt(), run.distance, 1.0);
  EXPECT_EQ(attempt.getColumn(6).getInt(), 0);
  EXPECT_FALSE(attempt.executeStep()) << "one race, one row";

  // Coins paid through the player record with a LEVEL_TRY ledger row; experience added.
  EXPECT_EQ(PlayerValue(db, "coin"), 1000 + run.coins);
  EXPECT_EQ(PlayerValue(db, "exp"), run.exp);
  // The product is taken in float and cut, not rounded: 101 coins give 52.52, so 52 experience.
  // The test must use the same arithmetic to agree at the edges.
  EXPECT_EQ(run.exp, static_cast<int>(static_cast<float>(run.coins) * 0.52f));
  SQLite::Statement ledger(db, "SELECT delta FROM t_booking WHERE event = 51");
  // A ledger row is required only if coins were earned.
  if (run.coins > 0) {
    ASSERT_TRUE(ledger.executeStep()) << "no LEVEL_TRY row";
    EXPECT_EQ(ledger.getColumn(0).getInt(), run.coins);
  }
  if (c.code == 9908) {
    EXPECT_GE(run.coins, 200) << "a free race pays at least 100 + 100";
  }

  if (c.achieveBest) {
    // After a single race on a new database the best score and the running total are the same
    // number, so both are held against this score.
    EXPECT_EQ(AchieveProgress(db, c.achieveBest), score);
    EXPECT_EQ(AchieveProgress(db, c.achieveTotal), score);
  }
  if (goal) {
    EXPECT_EQ(AchieveProgress(db, c.code == 9903 ? 122 : 132), 0) << "no finish counted";
    // The largest 32-bit int is what a best time holds until one is posted, so any real time is
    // lower.
    EXPECT_EQ(AchieveProgress(db, c.code == 9903 ? 121 : 131), 2147483647) << "no best time posted";
  }
}

// The time race is the only case without --race-seconds, since its own clock ends it, and so the
// only one expecting pass 2. The mode becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EachMode, AutopilotRaceTest,
    ::testing::Values(ModeCase{"endless", 9901, "--race-seconds 12", 0, 101, 102},
                      ModeCase{"time", 9902, "--autoplay-style careful", 2, 111, 112},
                      ModeCase{"distance", 9903, "--race-seconds 12 --autoplay-style careful", 0, 0, 0},
                      ModeCase{"marathon", 9905, "--race-seconds 12 --way two", 0, 0, 0},
                      ModeCase{"free", 9908, "--race-seconds 12", 0, 0, 0}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.mode); });

TEST(AutopilotRace, CarefulRiderFinishesTheDistanceRace) {
  test::TempDir dir;
  const RaceRun run = RunRace(dir.path(), "distance", "--seed 7 --autoplay-style careful");
  ASSERT_TRUE(run.summary) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  EXPECT_EQ(run.pass, 2);
  EXPECT_EQ(run.crashes, 0);
  EXPECT_GE(run.distance, 10000);
  SQLite::Database db(dir.file("velquora"), SQLite::OPEN_READONLY);
  SQLite::Statement q(db, "SELECT pass, score, duration FROM t_level_try");
  ASSERT_TRUE(q.executeStep());
  EXPECT_EQ(q.getColumn(0).getInt(), 2);
  const int ms = q.getColumn(1).getInt();
  EXPECT_GT(ms, 60000) << "the score of a distance race is its time";
  EXPECT_EQ(q.getColumn(2).getInt(), ms) << "and so is its duration";
  // 61001 ms becomes 61 + 1 = 62 s, while exactly 61000 ms stays 61.
  EXPECT_EQ(AchieveProgress(db, 121), ms / 1000 + (ms % 1000 ? 1 : 0)) << "best time in whole seconds, rounded up";
  EXPECT_EQ(AchieveProgress(db, 122), 1);
}

TEST(AutopilotRace, RiskyRiderCrashesAndRevivesWithGems) {
  test::TempDir dir;
  RunRace(dir.path(), "endless", "--seed 3", 2);  // makes the database
  {
    // The inner block closes this connection before the game opens the same file again.
    SQLite::Database db(dir.file("velquora"), SQLite::OPEN_READWRITE);
    db.exec("UPDATE t_player SET val = 1000 WHERE name = 'gem'");
    // Clears whatever the two-frame run may have recorded, so the first row read later belongs to
    // the real race.
    db.exec("DELETE FROM t_level_try");
  }
  const RaceRun run = RunRace(dir.path(), "endless", "--seed 3 --way two --revive gems --race-seconds 240");
  ASSERT_TRUE(run.summary) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_GE(run.crashes, 1) << "a risky rider crashes now and then";
  EXPECT_EQ(run.revives, run.crashes) << "every crash was revived with gems";
  // The line counts the near misses and gives their points apart: each scores at least 100.
  ASSERT_GT(run.nearMisses, 0) << "a risky rider shaves past cars";
  EXPECT_GE(run.nearMissPoints, 100 * run.nearMisses);
  EXPECT_LE(run.nearMissPoints, 1000 * run.nearMisses);
  SQLite::Database db(dir.file("velquora"), SQLite::OPEN_READONLY);
  SQLite::Statement attempt(db, "SELECT revive_num, revive_gem FROM t_level_try");
  ASSERT_TRUE(attempt.executeStep());
  EXPECT_EQ(attempt.getColumn(0).getInt(), run.revives);
  SQLite::Statement ledger(db, "SELECT delta, note FROM t_booking WHERE event = 61 ORDER BY id");
  int n = 0, spent = 0;
  while (ledger.executeStep()) {
    ++n;
    // The price climbs by 5 from 20 and stops at 50: revive 1 costs 20, revive 2 costs 25, revive
    // 7 and later ones 50. Three revives therefore cost 75. Ordering the rows by id is what ties
    // each one to its number.
    const int price = std::min(20 + 5 * (n - 1), 50);
    EXPECT_EQ(ledger.getColumn(0).getInt(), -price) << "revive " << n;
    EXPECT_EQ(ledger.getColumn(1).getString(), "9901_" + std::to_string(n));
    spent += price;
  }
  EXPECT_EQ(n, run.revives);
  EXPECT_EQ(attempt.getColumn(1).getInt(), spent);
  EXPECT_EQ(PlayerValue(db, "gem"), 1000 - spent);
}

TEST(AutopilotRace, ATimeRaceWhoseClockRunsOutAsItCrashesEndsOnce) {
  // Seed 264 puts a crash into the very frame the countdown reaches zero. The race must end on the
  // time-out, offer no revive, charge no gems, and the autopilot must leave and the process exit.
  test::TempDir dir;
  RunRace(dir.path(), "time", "--seed 264", 2);
  {
    SQLite::Database db(dir.file("velquora"), SQLite::OPEN_READWRITE);
    db.exec("UPDATE t_player SET val = 1000 WHERE name = 'gem'");
    db.exec("DELETE FROM t_level_try");
  }
  const RaceRun run = RunRace(dir.path(), "time",
                              "--seed 264 --way two --autoplay-style risky --revive gems --race-seconds 60", 20000);
  ASSERT_TRUE(run.summary) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  EXPECT_EQ(run.pass, 2) << "the time-out's result stands";
  EXPECT_EQ(run.revives, 0);
  // Without this line the seed no longer brings crash and time-out together, and the other checks
  // would pass without testing that case.
  EXPECT_NE(run.log.find("GameManager.GameOver ignored"), std::string::npos) << "the crash came as it ended";
  std::smatch frames;
  ASSERT_TRUE(std::regex_search(run.log, frames, std::regex(R"(Velquora stopped after (\d+) frames)")));
  // Fewer frames than the cap of 20000 means the game quit by itself and was not stopped by the
  // cap.
  EXPECT_LT(std::stoi(frames[1]), 20000) << "the autopilot left the result panel and the game quit";
  SQLite::Database db(dir.file("velquora"), SQLite::OPEN_READONLY);
  EXPECT_EQ(PlayerValue(db, "gem"), 1000);
  SQLite::Statement attempt(db, "SELECT pass, revive_num FROM t_level_try");
  ASSERT_TRUE(attempt.executeStep());
  EXPECT_EQ(attempt.getColumn(0).getInt(), 2);
  EXPECT_EQ(attempt.getColumn(1).getInt(), 0);
  SQLite::Statement revives(db, "SELECT COUNT(*) FROM t_booking WHERE event = 61");
  ASSERT_TRUE(revives.executeStep());
  EXPECT_EQ(revives.getColumn(0).getInt(), 0);
}

}  // namespace
}  // namespace vq
