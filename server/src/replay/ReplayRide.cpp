/*
 * Runs the game once on a replay in a child process and collects its exit status and output. The
 * replay goes into a private directory, the child is spawned with its output on a pipe, and the
 * parent reads that pipe until it closes, time runs out or cancel is set. Then the child is waited
 * for, or killed first, before the directory is removed on return.
 */
#include "replay/ReplayRide.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace vq::server {

namespace {

// A log that keeps growing is cut here; the lines the verdict reads come near the end, so the tail is kept.
constexpr size_t kMaxOutput = 256 * 1024;

/// A private temp directory, removed with everything in it when the ride is over.
class RideDir {
 public:
  RideDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vq-reride-XXXXXX";
    // mkdtemp fills in the X characters in place. On failure path_ stays empty, which RideReplay
    // checks and the destructor uses to remove nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~RideDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  RideDir(const RideDir&) = delete;
  RideDir& operator=(const RideDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void Append(std::string& out, const char* data, size_t n) {
  out.append(data, n);
  // Trimming starts only past 512 KiB and cuts back to 256 KiB, so a long log is not shifted on
  // each read.
  if (out.size() > 2 * kMaxOutput) out.erase(0, out.size() - kMaxOutput);
}

}  // namespace

RideResult RideReplay(const std::string& binary, const std::string& replayText, double seconds,
                      const std::atomic<bool>& cancel) {
  RideResult r;
  RideDir dir;
  if (dir.path().empty()) {
    r.output = "no temp directory for the ride";
    return r;
  }
  const std::string file = dir.path() + "/replay.txt";
  const std::string data = dir.path() + "/data";
  {
    // The mode keeps the replay readable by this user only, and O_EXCL refuses a file that already
    // exists.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      r.output = "cannot write the replay file";
      return r;
    }
    size_t done = 0;
    while (done < replayText.size()) {
      const ssize_t n = write(fd, replayText.data() + done, replayText.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
    if (done != replayText.size()) {
      r.output = "cannot write the replay file";
      return r;
    }
  }
  mkdir(data.c_str(), 0700);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    r.output = "no pipe for the ride";
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The actions run in the order they are added, so the pipe must be copied to 1 and 2 before the
  // descriptors from 3 up are closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  // The server's sockets and store files stay out of the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child the leader of a new process group whose id is its pid, which the kill
  // further down relies on.
  posix_spawnattr_setpgroup(&attr, 0);

  std::vector<std::string> args{binary, "--headless", "--replay-file", file, "--data-dir", data};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent must give up its own write end, or the read would never see the end of the output
  // after the child exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    r.output = "cannot start " + binary;
    return r;
  }
  r.started = true;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buf[8192];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || cancel) {
      r.timedOut = !cancel;
      r.cancelled = cancel;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    // The wait is capped at 200 ms so that a cancel is noticed even while the child prints
    // nothing.
    const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 200)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;  // the child closed its output: it is ending
    Append(r.output, buf, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  // A child that closed its output may still be finishing; it gets what is left of its time.
  int status = 0;
  for (;;) {
    const bool killed = r.timedOut || r.cancelled;
    // The negative pid kills the whole group, including helpers the child started in it.
    if (killed) kill(-pid, SIGKILL);
    // After a kill the wait may block, since the child is about to end. Otherwise it only looks,
    // and the loop sleeps 10 ms between looks until the deadline.
    const pid_t done = waitpid(pid, &status, killed ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (done == 0) {
      if (cancel) r.cancelled = true;
      else if (std::chrono::steady_clock::now() >= deadline) r.timedOut = true;
      else usleep(10000);
    }
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Append lets the text grow up to twice the limit, so the last cut is made here.
  if (r.output.size() > kMaxOutput) r.output.erase(0, r.output.size() - kMaxOutput);
  return r;
}

}  // namespace vq::server
