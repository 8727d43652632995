// The data directory's lock keeps a second process out for as long as the first lives, and no longer:
// not after it was killed, and not through a program it started.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/services/DataDirLock.h"
#include "support/TestSupport.h"

extern char** environ;

namespace vq {
namespace {

/// Whether another process could take the lock now, and the holder it was told of.
std::pair<bool, std::string> TryFromAnotherProcess(const std::string& dir) {
  int out[2];
  if (pipe(out) != 0) return {false, "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    DataDirLock::Release();  // the copy inherited from this test process is not a lock of its own
    std::string holder;
    const bool got = DataDirLock::Acquire(dir, &holder);
    const std::string reply = (got ? "1" : "0") + holder;
    _exit(write(out[1], reply.data(), reply.size()) > 0 ? 0 : 1);
  }
  close(out[1]);
  char buf[64] = {};
  const ssize_t n = read(out[0], buf, sizeof buf - 1);
  close(out[0]);
  waitpid(child, nullptr, 0);
  if (n <= 0) return {false, "no reply"};
  return {buf[0] == '1', std::string(buf + 1)};
}

class DataDirLockTest : public ::testing::Test {
 protected:
  void TearDown() override { DataDirLock::Release(); }
  test::TempDir dir;
};

TEST_F(DataDirLockTest, AHeldDirectoryIsRefusedToAnotherProcessWhichIsToldWhoHoldsIt) {
  const std::string data = dir.file("new/data");
  ASSERT_TRUE(DataDirLock::Acquire(data));
  EXPECT_TRUE(std::filesystem::is_directory(data)) << "the first start makes the directory";
  EXPECT_TRUE(DataDirLock::held());
  auto [got, holder] = TryFromAnotherProcess(data);
  EXPECT_FALSE(got);
  EXPECT_EQ(holder, std::to_string(getpid()));
  DataDirLock::Release();
  EXPECT_TRUE(TryFromAnotherProcess(data).first);
}

TEST_F(DataDirLockTest, AKilledHolderLeavesTheDirectoryFree) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const char ok = DataDirLock::Acquire(dir.path()) ? 1 : 0;
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 1);
  EXPECT_FALSE(DataDirLock::Acquire(dir.path()));
  ASSERT_EQ(kill(holder, SIGKILL), 0);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(DataDirLock::Acquire(dir.path())) << "the lock file left behind does not lock";
}

TEST_F(DataDirLockTest, AProgramTheGameStartedDoesNotKeepTheLock) {
  ASSERT_TRUE(DataDirLock::Acquire(dir.path()));
  // A browser opened for a link lives on after the game; it must not hold the game's directory.
  char sleepCmd[] = "sleep";
  char seconds[] = "30";
  char* argv[] = {sleepCmd, seconds, nullptr};
  pid_t browser = -1;
  ASSERT_EQ(posix_spawnp(&browser, "sleep", nullptr, nullptr, argv, environ), 0);
  DataDirLock::Release();
  EXPECT_TRUE(TryFromAnotherProcess(dir.path()).first);
  kill(browser, SIGKILL);
  waitpid(browser, nullptr, 0);
}

}  // namespace
}  // namespace vq
