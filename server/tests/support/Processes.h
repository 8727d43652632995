// Starting programs for tests without a shell: argv as given, output into a log file.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace vq::server::testing {

/// This process's environment for a program it starts, without LD_PRELOAD: a sanitized test run preloads
/// its runtime into the tests, and the tools they start (initdb, postgres, chromium) are not built with
/// it. Made before fork, since a child of a threaded process may only make async-signal-safe calls.
class ChildEnvironment {
 public:
  ChildEnvironment();
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

/// Starts argv[0] (looked up in PATH) with its output appended to logFile; answers the process id.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& logFile);
/// Runs argv to the end; answers its exit status (-1 when it could not run or died of a signal).
int Run(const std::vector<std::string>& argv, const std::string& logFile);
/// Waits up to timeoutMs for the process to end; answers its exit status, or none (-2) if it is still running.
int WaitFor(pid_t pid, int timeoutMs);
/// A TCP port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();
/// The whole text of a file, or empty.
std::string ReadFile(const std::string& path);

}  // namespace vq::server::testing
