// A loopback HTTP server for the reply harnesses: every request, whatever its path, is answered 200 with
// the body the harness set, on a kept-alive connection, so the game's own clients fetch the fuzz input
// through the real HTTP layer. Built without coverage: its thread's branches are not the game's.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace vq::fuzz {

class ReplyServer {
 public:
  ReplyServer();
  ~ReplyServer();
  ReplyServer(const ReplyServer&) = delete;
  ReplyServer& operator=(const ReplyServer&) = delete;

  /// "http://127.0.0.1:<port>".
  std::string base() const;
  void SetReply(std::string body);
  /// Requests answered so far.
  long answered() const { return answered_.load(); }

 private:
  void Serve();
  std::string Reply();

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<long> answered_{0};
  std::mutex m_;
  std::string body_;
  std::thread thread_;
};

}  // namespace vq::fuzz
