/*
 * Spawns a process with its output on a pipe and turns the bytes into searchable lines. ReadSome
 * moves bytes from the pipe to pending_, and ReadUntil moves whole lines on to output_. Wait reads
 * the pipe to its end before it reaps the process, and the destructor kills and reaps one still
 * unwaited.
 */
#include "ChildGame.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace vq::drill {

namespace {
constexpr size_t kKeep = 1 << 20;
}

ChildGame::~ChildGame() {
  if (pid_ > 0 && !waited_) {
    Kill();
    Wait();
  }
  if (fd_ >= 0) close(fd_);
}

bool ChildGame::Start(const std::string& exe, const std::vector<std::string>& args) {
  int out[2];
  // Close-on-exec keeps the write end out of other children spawned meanwhile, which would hold
  // the pipe open; the copies made at 1 and 2 lose the flag.
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  std::vector<std::string> argv{exe};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, out[1], 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  const int rc = posix_spawn(&pid_, exe.c_str(), &fa, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    pid_ = -1;
    return false;
  }
  fd_ = out[0];
  return true;
}

// False means the pipe has ended; a timeout returns true.
bool ChildGame::ReadSome(int timeoutMs) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return true;
  char buf[65536];
  const ssize_t n = read(fd_, buf, sizeof buf);
  if (n <= 0) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  pending_.append(buf, static_cast<size_t>(n));
  return true;
}

ChildGame::Stop ChildGame::ReadUntil(Clock::time_point deadline, const std::vector<std::string>& needles,
                                     std::string* matched) {
  for (;;) {
    size_t nl;
    while ((nl = pending_.find('\n')) != std::string::npos) {
      const std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      output_ += line;
      output_ += '\n';
      if (output_.size() > 2 * kKeep) output_.erase(0, output_.size() - kKeep);
      for (const std::string& n : needles)
        if (line.find(n) != std::string::npos) {
          if (matched) *matched = n;
          return Stop::Matched;
        }
    }
    const auto now = Clock::now();
    // Checked after the buffered lines, so even a deadline already past gets those searched.
    if (now >= deadline) return Stop::Deadline;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // Under 1 ms left rounds to 0 and is raised to 1; 5000 becomes 100.
    if (!ReadSome(static_cast<int>(std::clamp<long long>(left, 1, 100)))) {
      output_ += pending_;
      pending_.clear();
      return Stop::Ended;
    }
  }
}

void ChildGame::Kill() {
  // Once reaped, the pid may belong to another process.
  if (pid_ > 0 && !waited_) kill(pid_, SIGKILL);
}

int ChildGame::Wait() {
  if (pid_ <= 0 || waited_) return status_;
  // Drained first, as a child blocked on a full pipe would never exit.
  while (ReadSome(100)) {
  }
  // Files the whole lines still buffered; this returns at the deadline, so an unfinished last line
  // is added below.
  ReadUntil(Clock::now(), {});
  output_ += pending_;
  pending_.clear();
  while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  return status_;
}

std::string ChildGame::Tail(size_t bytes) const {
  return output_.size() <= bytes ? output_ : output_.substr(output_.size() - bytes);
}

}  // namespace vq::drill
