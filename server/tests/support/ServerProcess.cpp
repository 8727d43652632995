/*
 * Starts the server executable as a child and learns its port from a file the server writes. The
 * constructor polls that file for up to 20 seconds and gives up early if the child ends. Stopping
 * goes through terminate, with SIGKILL from the destructor as the last resort.
 */
#include "support/ServerProcess.h"

#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/Processes.h"

namespace vq::server::testing {

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::vector<std::string>& launcher) {
  const std::string portFile = dir_.file("port");
  std::vector<std::string> argv = launcher;
  for (const char* a : {VELQUORA_SERVER_EXE, "--listen", "127.0.0.1:0", "--port-file"}) argv.emplace_back(a);
  argv.push_back(portFile);
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = Spawn(argv, dir_.file("server.log"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    const std::string text = ReadFile(portFile);
    // The newline marks the number as complete; without this test a half-written 40 of 40123 could
    // be taken for the port.
    if (!text.empty() && text.back() == '\n') {
      port_ = std::stoi(text);
      return;
    }
    if (WaitFor(pid_, 0) != -2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The log is read before the throw, because dir_ and the log file in it are removed as the
  // constructor unwinds.
  const std::string why = log();
  terminate(2000);
  throw std::runtime_error("velquora-server did not start:\n" + why);
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0 && terminate(5000) == -2) {
    kill(pid_, SIGKILL);
    WaitFor(pid_, 5000);
  }
}

int ServerProcess::terminate(int timeoutMs) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const int status = WaitFor(pid_, timeoutMs);
  // Once reaped, the id may be reused by the system, so it is forgotten. After -2 it is kept for
  // the destructor to kill.
  if (status != -2) pid_ = -1;
  return status;
}

std::string ServerProcess::log() const { return ReadFile(dir_.file("server.log")); }

}  // namespace vq::server::testing
