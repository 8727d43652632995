// Values on the command line that would hang the game, spin it or never let game time move are refused
// at once with a short message that names the allowed range; a screenshot that cannot be written makes
// the run fail.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "support/TestSupport.h"

namespace vq {
namespace {

// Every test here runs the built game through the shell and judges it by its exit code and its
// combined output alone. RunGame gives each run its own data directory, puts a time limit on it
// and turns the wait status into a plain exit code. Bad values must fail quickly with a short
// message, while the edges of each range must run and exit with 0. The tests skip when the
// executable is not built.
const std::string kGame = std::string(VELQUORA_BINARY_DIR) + "/src/velquora";

struct GameRun {
  // Stays -1 if the run could not be started or did not exit normally.
  int code = -1;
  std::string out;
};

// A run that would hang is cut off after a while and reported as exit code 124.
GameRun RunGame(const std::string& args, const std::string& env = "", bool headless = true) {
  const test::TempDir dir;
  // Environment settings come before timeout, which hands them on to the game. The directory
  // object lives until the function returns, so it outlasts the child.
  const std::string cmd = env + " timeout 60 " + kGame + (headless ? " --headless" : "") + " --data-dir " +
                          dir.path() + " " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int status = pclose(p);
  // The exit code has to be unpacked before it can be compared with values such as 3 or 124.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct Refused {
  const char* args;
  const char* range;  // the allowed range the message must give
};

TEST(CommandLine, ValuesThatWouldHangOrSpinAreRefusedWithTheAllowedRange) {
  if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
  // NaN is listed because it compares false with both bounds, so a plain below-or-above test would
  // let it through. 1e-300 is above zero but becomes 0 as a float, and 1e300 does not fit in one.
  const Refused cases[] = {
      {"--fixed-dt nan", "0.0001 to 1"},
      {"--fixed-dt -nan", "0.0001 to 1"},
      {"--fixed-dt inf", "0.0001 to 1"},
      {"--fixed-dt 1e-300", "0.0001 to 1"},
      {"--fixed-dt 0", "0.0001 to 1"},
      {"--fixed-dt -0.02", "0.0001 to 1"},
      {"--fixed-dt 1e300", "0.0001 to 1"},
      {"--frames -5", "-1"},
      {"--frames -2", "-1"},
      {"--race-seconds nan", "0.01 to 1000000"},
      {"--race-seconds inf", "0.01 to 1000000"},
      {"--race-seconds 1e300", "0.01 to 1000000"},
      {"--race-seconds 0", "0.01 to 1000000"},
      {"--quality 6", "0 to 5"},
      {"--quality -1", "0 to 5"},
  };
  // Catches a limit written out in full, such as the largest float with its 39 digits.
  const std::regex longNumber("[0-9]{12,}");
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.args);
    // Three frames keep a wrongly accepted value from running long. In the --frames cases the
    // option appears twice, and the second must still be refused.
    const GameRun r = RunGame(std::string("--frames 3 ") + c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.code, 124) << "the run was cut off: the value was not refused";
    // The message must name the option at fault: "--fixed-dt nan" is cut at the space to
    // "--fixed-dt".
    const std::string option = std::string(c.args).substr(0, std::string(c.args).find(' '));
    EXPECT_NE(r.out.find(option), std::string::npos) << r.out.substr(0, 500);
    EXPECT_NE(r.out.find(c.range), std::string::npos) << r.out.substr(0, 500);
    EXPECT_FALSE(std::regex_search(r.out, longNumber)) << "a bound nobody can read: " << r.out.substr(0, 500);
    EXPECT_LT(r.out.size(), 400u) << r.out.substr(0, 500);
  }
}

TEST(CommandLine, TheEdgesOfEachRangeAreTaken) {
  if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
  // Both ends of each range belong to it. The frame count ends these runs, so a race limit of
  // 1000000 s costs no time.
  for (const char* args : {"--frames 2 --fixed-dt 0.0001", "--frames 2 --fixed-dt 1", "--frames 0",
                           "--frames 2 --fixed-dt 0.02 --race-seconds 0.01",
                           "--frames 2 --fixed-dt 0.02 --race-seconds 1000000", "--frames 2 --quality 0",
                           "--frames 2 --quality 5"}) {
    SCOPED_TRACE(args);
    const GameRun r = RunGame(args);
    EXPECT_EQ(r.code, 0) << r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
  }
}

TEST(CommandLine, AQualityGivenIsTheLevelTheGameRunsAt) {
  if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
  // Two levels are tried so that a fixed default cannot satisfy both.
  for (const char* level : {"1", "5"}) {
    SCOPED_TRACE(level);
    const GameRun r = RunGame(std::string("--frames 3 --fixed-dt 0.02 --quality ") + level);
    EXPECT_EQ(r.code, 0) << r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
    EXPECT_NE(r.out.find(std::string("SettingController.SetQualityLevel ") + level), std::string::npos)
        << r.out.substr(0, 2000);
  }
}

TEST(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
  if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
  const GameRun drawn = RunGame("--scene RenderDemo --frames 2 --fixed-dt 0.02 --width 200 --height 120 "
                            "--screenshot /nonexistent-folder/shot.png",
                            "SDL_VIDEODRIVER=offscreen", false);
  // Exit code 3 is taken to mean that no GL context could be made, which says nothing about
  // screenshots.
  if (drawn.code == 3) GTEST_SKIP() << "no offscreen GL here: " << drawn.out.substr(0, 2000);
  EXPECT_NE(drawn.code, 0) << drawn.out.substr(0, 2000);
  EXPECT_NE(drawn.out.find("cannot write"), std::string::npos) << drawn.out.substr(0, 2000);
  // Without a display nothing is drawn, so nothing can be written either.
  const test::TempDir dir;
  // This path is in an existing folder, so the failure comes from the missing frame and not from
  // the file.
  const GameRun headless = RunGame("--frames 2 --fixed-dt 0.02 --screenshot " + dir.file("shot.png"));
  EXPECT_NE(headless.code, 0);
  EXPECT_NE(headless.out.find("no rendered frame"), std::string::npos) << headless.out.substr(0, 2000);
}

}  // namespace
}  // namespace vq
