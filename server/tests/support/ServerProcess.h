// A real velquora-server process on a free loopback port, for tests that need several processes or the
// process's own signal handling. Its log is kept in a file and shown when a test wants it.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/TempDir.h"

namespace vq::server::testing {

class ServerProcess {
 public:
  /// Starts the server with --listen 127.0.0.1:0 and the extra arguments, behind the launcher command
  /// when one is given (such as taskset); waits until it listens.
  explicit ServerProcess(const std::vector<std::string>& args, const std::vector<std::string>& launcher = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  /// Sends SIGTERM and answers the exit status (-2 if it did not end within the time-out).
  int terminate(int timeoutMs = 10000);
  std::string log() const;

 private:
  TempDir dir_{"vq-server-proc"};
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace vq::server::testing
