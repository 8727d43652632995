// The first start's graphics test in the real game on this machine's renderer: it measures once, stores
// the level it found (the player record and the setting), and the next start only reads it back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

/// Runs the game on an offscreen GL context until a log line contains `until` (or 60 s pass), then
/// stops it; returns everything it logged.
std::string RunUntil(const std::string& dataDir, const std::string& until) {
  int out[2];
  if (pipe(out) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dup2(out[1], 2);
    dup2(out[1], 1);
    close(out[0]);
    const std::string exe = std::string(VELQUORA_BINARY_DIR) + "/src/velquora";
    execl(exe.c_str(), exe.c_str(), "--frames", "100000", "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* in = fdopen(out[0], "r");
  std::string log;
  char line[1024];
  const auto start = std::chrono::steady_clock::now();
  while (in && fgets(line, sizeof line, in)) {
    log += line;
    if (std::string(line).find(until) != std::string::npos) break;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (in) fclose(in);
  return log;
}

TEST(GraphicsTest, TheFirstStartMeasuresOnceAndStoresTheLevelItFound) {
  const test::TempDir dir;
  const std::string first = RunUntil(dir.path(), "InitRecommendGraphic recommends");
  if (first.find("No usable OpenGL") != std::string::npos || first.find("No display") != std::string::npos)
    GTEST_SKIP() << "no offscreen GL here";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(first, m, std::regex("InitRecommendGraphic recommends (-?\\d+)"))) << first;
  const int found = std::stoi(m[1]);
  EXPECT_GE(found, 0);
  EXPECT_LE(found, 3);
  // Level 3 is tried first; each level that misses 30 frames a second is followed by the next lower.
  EXPECT_NE(first.find("InitRecommendGraphic level 3 holds"), std::string::npos) << first;
  for (int level = 3; level > std::max(found, 1); --level)
    EXPECT_NE(first.find("InitRecommendGraphic level " + std::to_string(level - 1) + " holds"), std::string::npos)
        << first;
  std::printf("[          ] this renderer holds level %d (0: none of 3, 2, 1 held 30 fps)\n", found);

  const std::string second = RunUntil(dir.path(), "InitRecommendGraphic measured before");
  EXPECT_NE(second.find("InitRecommendGraphic measured before: " + std::to_string(found)), std::string::npos) << second;
  EXPECT_EQ(second.find("holds"), std::string::npos) << "no second measurement";
  Prefs::Open(dir.path());
  EXPECT_EQ(Prefs::GetInt("graphic_quality", -1), found > 0 ? found : 1) << "the level in force became the setting";
  EXPECT_NE(second.find("SettingController.SetQualityLevel " + std::to_string(found > 0 ? found : 1)), std::string::npos)
      << "and is applied at the next start";
}

}  // namespace
}  // namespace vq
