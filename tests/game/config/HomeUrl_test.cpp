// The backend address: built in, then the environment, then the command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/config/RacingGameConfig.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

// Runs the real executable for one headless frame and returns what it printed, with the error
// stream merged in by 2>&1. env stands before the command, so it can be a shell assignment or an
// env call. If the process can't be started, the result is empty.
std::string RunGame(const std::string& env, const std::string& args) {
  // Has to live until the command is done, as the game gets this directory for its data.
  TempDir dataDir;
  const std::string cmd = env + " " VELQUORA_BINARY_DIR "/src/velquora --headless --frames 1 --fixed-dt 0.02 --data-dir " +
                          dataDir.path() + " " + args + " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(HomeUrl, TheBuiltInAddressIsSecureAndEndsInTheServicePath) {
  const std::string url = RacingGameConfig::DEFAULT_HOME_URL;
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(url.rfind("https://", 0), 0u);
  EXPECT_EQ(url.substr(url.size() - 9), "/velquora");
}

TEST(HomeUrl, OnlyWebAddressesAreTaken) {
  // The address is static state shared by the whole process, so it is put back at the end.
  const std::string before = RacingGameConfig::homeUrl();
  EXPECT_FALSE(RacingGameConfig::SetHomeUrl("ftp://files/velquora"));
  EXPECT_FALSE(RacingGameConfig::SetHomeUrl("/velquora"));
  EXPECT_EQ(RacingGameConfig::homeUrl(), before);
  EXPECT_TRUE(RacingGameConfig::SetHomeUrl("https://backend.test/velquora/"));
  // The slash at the end is dropped.
  EXPECT_EQ(RacingGameConfig::homeUrl(), "https://backend.test/velquora");
  EXPECT_TRUE(RacingGameConfig::SetHomeUrl(before));
}

TEST(HomeUrl, TheEnvironmentAndTheCommandLineOverrideTheBuiltInAddress) {
  if (!std::filesystem::exists(VELQUORA_BINARY_DIR "/src/velquora")) GTEST_SKIP() << "the game executable is not built";
  // Removes a variable inherited from the shell that runs the tests; otherwise the built-in
  // address might not show.
  const std::string plain = RunGame("env -u VELQUORA_BACKEND", "");
  EXPECT_NE(plain.find(std::string("homeUrl ") + RacingGameConfig::DEFAULT_HOME_URL), std::string::npos) << plain;
  const std::string fromEnv = RunGame("VELQUORA_BACKEND=https://env.test/velquora", "");
  EXPECT_NE(fromEnv.find("homeUrl https://env.test/velquora"), std::string::npos) << fromEnv;
  // Both sources are set here, and the command line must win.
  const std::string fromFlag = RunGame("VELQUORA_BACKEND=https://env.test/velquora", "--backend http://127.0.0.1:8080/velquora");
  EXPECT_NE(fromFlag.find("homeUrl http://127.0.0.1:8080/velquora"), std::string::npos) << fromFlag;
  const std::string bad = RunGame("", "--backend file:///etc/passwd");
  EXPECT_EQ(bad.find("homeUrl file:"), std::string::npos) << bad;
}

}  // namespace
}  // namespace vq::test
