/*
 * Starts child processes with fork and exec, and waits for them by polling. Spawn gives back a
 * process id that the caller must pass to WaitFor, while Run does both steps in one call. The port
 * and file helpers serve the code that starts servers and reads their logs.
 */
#include "support/Processes.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace vq::server::testing {

ChildEnvironment::ChildEnvironment() {
  for (char** e = environ; e && *e; ++e)
    if (std::string_view(*e).rfind("LD_PRELOAD=", 0) != 0) entries_.emplace_back(*e);
  // The pointers are taken only once entries_ is complete, since a growing vector moves its
  // strings and would leave earlier pointers dangling.
  for (std::string& e : entries_) pointers_.push_back(e.data());
  pointers_.push_back(nullptr);
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& logFile) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ChildEnvironment env;
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
    // The test process may block signals for its own threads; the child starts clean.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvpe(args[0], args.data(), env.get());
    // Reached only when exec fails; 127 is the status shells use for a command not found. _exit
    // leaves out the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  return pid;
}

int WaitFor(pid_t pid, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    int status = 0;
    // WNOHANG makes this a poll, and it runs before the time check, so a time-out of 0 still looks
    // once. A successful wait reaps the child, and waiting for the same id again then gives -1.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() > until) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int Run(const std::vector<std::string>& argv, const std::string& logFile) {
  const pid_t pid = Spawn(argv, logFile);
  if (pid < 0) return -1;
  return WaitFor(pid, 120000);
}

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose, and getsockname reads the choice back. The port is free again
  // after close, so a caller must be ready to lose it.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace vq::server::testing
