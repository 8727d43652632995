// Two game processes on one data directory would each write back the balances their own memory holds;
// the second start must refuse, say why, and leave every file of the first alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/TestSupport.h"

extern char** environ;

namespace vq {
namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(VELQUORA_BINARY_DIR) + "/src/velquora";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// Runs the game to its end; exit code and everything it printed.
int RunGame(const std::string& args, std::string& out) {
  FILE* p = popen((kGame + " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf{};
  out.clear();
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Starts the game in the background, its output to a file; its process id.
pid_t StartGame(const std::vector<std::string>& args, const std::string& outFile) {
  std::vector<std::string> argv{kGame};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, kGame.c_str(), &fa, nullptr, cargs.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

/// Every file of a directory with its size and a digest of its contents (binary files print badly).
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::directory_iterator(dir)) {
    const std::string text = ReadAll(e.path().string());
    files[e.path().filename().string()] =
        std::to_string(text.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(text));
  }
  return files;
}

TEST(SingleInstance, ASecondGameOnTheSameDataDirectoryRefusesAndTouchesNothing) {
  if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
  const test::TempDir dir;
  const std::string data = dir.file("data");
  // The first game runs paced in real time, so it is still going while the second one starts.
  const pid_t first = StartGame({"--headless", "--scene", "SinglePlay", "--seed", "1", "--frames", "100000",
                                 "--data-dir", data},
                                dir.file("first.txt"));
  ASSERT_GT(first, 0);
  bool started = false;
  for (int i = 0; i < 3000 && !started; ++i) {
    started = ReadAll(dir.file("first.txt")).find("DataLevelsTry.Insert") != std::string::npos;
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(started) << ReadAll(dir.file("first.txt"));
  // The first game writes its log as it goes, and SQLite its shared-memory index; everything else must
  // stay exactly as it is.
  std::map<std::string, std::string> before = Snapshot(data);
  const auto logSize = fs::file_size(data + "/velquora.log");
  before.erase("velquora.log");
  before.erase("velquora-shm");

  std::string out;
  const int code = RunGame("--headless --scene SinglePlay --seed 2 --frames 30 --fixed-dt 0.02 --data-dir " + data, out);
  EXPECT_NE(code, 0) << out;
  EXPECT_NE(out.find("already running with the data directory " + data), std::string::npos) << out;
  std::map<std::string, std::string> after = Snapshot(data);
  const std::string log = ReadAll(data + "/velquora.log");
  after.erase("velquora.log");
  after.erase("velquora-shm");
  EXPECT_EQ(after, before);
  EXPECT_GE(log.size(), logSize) << "the first game's log was not cut short";
  EXPECT_EQ(log.find("seed 2"), std::string::npos);

  // Once the first game is gone, in whatever way, the directory is free again.
  ASSERT_EQ(kill(first, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_EQ(RunGame("--headless --scene SinglePlay --seed 3 --frames 30 --fixed-dt 0.02 --data-dir " + data, out), 0)
      << out;
  SQLite::Database db(data + "/velquora", SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM t_level_try").getInt(), 2) << "one race of each game that ran";
}

}  // namespace
}  // namespace vq
