// The ghost in the real executable: a finished distance run becomes the next distance race's ghost, only
// in its own mode, and a race ridden beside a ghost replays the same where there is none (the ghost
// touches nothing of the race).
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TestSupport.h"

namespace vq {
namespace {

// Runs the game executable through a shell and judges ghosts by the lines it logs. The distance,
// endless and distance runs share one data directory and must keep this order, because the first
// leaves the best run that the third looks for. The newest replay is then read from the database
// and played in a second directory. The exit code handed back is pclose's wait status, so on Linux
// an exit with 3 arrives as 768.
std::string Velquora(const std::string& args, int* exitCode = nullptr) {
  const std::string exe = std::string(VELQUORA_BINARY_DIR) + "/src/velquora";
  std::string log;
  FILE* p = popen((exe + " " + args + " 2>&1").c_str(), "r");
  if (!p) return log;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) log += buf.data();
  const int code = pclose(p);
  if (exitCode) *exitCode = code;
  return log;
}

std::string Race(const std::string& dir, const std::string& args) {
  // 30000 frames of 0.0166667 s are 500 s of game time.
  return Velquora("--headless --scene SinglePlay --autoplay --fixed-dt 0.0166667 --frames 30000 --data-dir " + dir +
                  " " + args);
}

TEST(GhostRace, AFinishedRunRidesAlongInItsModeAndLeavesTheRaceAsItWas) {
  ASSERT_TRUE(std::filesystem::exists(std::string(VELQUORA_BINARY_DIR) + "/src/velquora"));
  test::TempDir dir;
  const std::string first = Race(dir.path(), "--mode distance --autoplay-style careful --seed 21");
  ASSERT_NE(first.find("autoplay summary: mode DISTANCE, pass 2"), std::string::npos) << "the first run finishes";
  EXPECT_EQ(first.find("Ghost: racing"), std::string::npos) << "no best run yet";
  EXPECT_EQ(first.find("BestGhost failed"), std::string::npos) << first.substr(0, 2000);

  const std::string endless = Race(dir.path(), "--mode endless --seed 4 --race-seconds 4");
  EXPECT_EQ(endless.find("Ghost: racing"), std::string::npos) << "a distance run is no ghost for another mode";

  const std::string second = Race(dir.path(), "--mode distance --autoplay-style risky --seed 33 --race-seconds 20");
  EXPECT_NE(second.find("Ghost: racing the best run, attempt 1"), std::string::npos) << second.substr(0, 3000);

  std::string replay;
  {
    SQLite::Database db(dir.file("velquora"), SQLite::OPEN_READONLY);
    // The highest id under level 9903 is the attempt ridden beside the ghost.
    SQLite::Statement q(db, "SELECT replay FROM t_level_try WHERE level = 9903 ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(q.executeStep());
    replay = q.getColumn(0).getString();
  }
  // A fresh directory holds no best run, so the replay has no ghost to load.
  test::TempDir elsewhere;
  const std::string file = elsewhere.file("race.vqr");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the game reads it.
  std::ofstream(file) << replay;
  int code = -1;
  const std::string played = Velquora("--headless --replay-file " + file + " --data-dir " + elsewhere.path(), &code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(played.find("replay check: same as recorded"), std::string::npos) << played.substr(0, 3000);
  EXPECT_EQ(played.find("Ghost: racing"), std::string::npos) << "a replay has no ghost of its own";
}

}  // namespace
}  // namespace vq
