#include "platform/services/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vq {
namespace {

int& lockFd() {
  static int fd = -1;
  return fd;
}

std::string ReadHolder(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string pid(buf, n > 0 ? static_cast<size_t>(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
}

// Only for the message a second start prints; the lock itself is what keeps it out.
void WriteHolder(int fd) {
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
}

}  // namespace

bool DataDirLock::Acquire(const std::string& dataDir, std::string* holder) {
  if (lockFd() >= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  const std::string path = (std::filesystem::path(dataDir) / FILE_NAME).string();
  // Not inherited by programs the game starts (a browser for a link), which would keep the lock alive.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    // In a directory the game may not write, nothing is saved (the database and preferences say so when
    // they open), so there is no second writer to keep out.
    if (errno == EACCES || errno == EROFS || errno == EPERM) return true;
    std::fprintf(stderr, "Velquora cannot lock the data directory %s (%s)\n", dataDir.c_str(), std::strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (holder) *holder = ReadHolder(fd);
    ::close(fd);
    return false;
  }
  WriteHolder(fd);
  lockFd() = fd;
  return true;
}

bool DataDirLock::AcquireOrExplain(const std::string& dataDir) {
  std::string holder;
  if (Acquire(dataDir, &holder)) return true;
  std::fprintf(stderr, "Velquora is already running with the data directory %s%s; close it first, or start with "
               "another --data-dir\n",
               dataDir.c_str(), holder.empty() ? "" : (" (process " + holder + ")").c_str());
  return false;
}

void DataDirLock::Release() {
  if (lockFd() < 0) return;
  ::close(lockFd());
  lockFd() = -1;
}

bool DataDirLock::held() { return lockFd() >= 0; }

}  // namespace vq
