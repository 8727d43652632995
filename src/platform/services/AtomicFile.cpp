#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vq {
namespace {

// The temporary file is always a new inode of our own: whatever already sits at its name (a link planted
// to redirect the write, a hard link, the remains of a killed write) is removed as a name, never opened.
int CreateTemporary(int dirFd, const std::string& name) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(dirFd, name.c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST && ::unlinkat(dirFd, name.c_str(), 0) == 0)
    fd = ::openat(dirFd, name.c_str(), flags, 0644);
  return fd;
}

bool WriteAll(int fd, const std::string& content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  const std::filesystem::path p(path);
  const std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
  const std::string name = p.filename().string();
  const std::string tmp = name + ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  const int fd = CreateTemporary(dfd, tmp);
  if (fd < 0) {
    ::close(dfd);
    return false;
  }
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  // The new file's name is made durable before it replaces the old, and the replacement after it.
  ok = ok && ::fsync(dfd) == 0 && ::renameat(dfd, tmp.c_str(), dfd, name.c_str()) == 0;
  if (!ok) ::unlinkat(dfd, tmp.c_str(), 0);
  if (ok) ::fsync(dfd);
  ::close(dfd);
  return ok;
}

}  // namespace vq
