// A small HTTP/1.1 server on 127.0.0.1 for tests, on plain sockets so it can misbehave in every way a
// network can: refuse connections (stopped), leave them unread, accept and never answer, answer
// after the client gave up, answer 500 or a body that is not JSON, or store the request and then drop
// the connection before the reply. One request per connection.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vq::test {

struct FaultRequest {
  std::string method;
  std::string path;
  std::string rawQuery;
  /// Decoded query keys and values, in the order sent.
  std::vector<std::pair<std::string, std::string>> query;
  /// Header names in lower case.
  std::map<std::string, std::string> headers;
  std::string body;
  /// Decoded form fields of a urlencoded body, in order.
  std::vector<std::pair<std::string, std::string>> form;

  /// The first value of a query key, or "".
  std::string Q(const std::string& key) const;
  bool Has(const std::string& key) const;
};

struct FaultReply {
  int status = 200;
  std::string body;
};

enum class Fault {
  None,
  Unread,    // connected, but nothing is read or sent (counted per connection, whatever the path)
  NeverAnswer,   // accepted and read, never answered (until the client goes)
  AnswerLate,    // handled (stored), answered after lateMs
  Status500,     // "500 Internal Server Error" with a text body, not handled
  NotJson,       // 200 with an HTML body, not handled
  NoServerId,    // 200 {"ret":0}, not handled
  LostReply,     // handled (stored), then the connection is reset without a reply
};
const char* FaultName(Fault f);

class FaultServer {
 public:
  using Handler = std::function<FaultReply(const FaultRequest&)>;

  explicit FaultServer(Handler handler);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  /// Listens on port (0: any free one); false when the port is taken.
  bool Start(int port = 0);
  /// Closes the listener and every connection: new connections are refused.
  void Stop();
  bool running() const { return listenFd_ >= 0; }
  int port() const { return port_; }
  /// "http://127.0.0.1:<port>".
  std::string base() const;

  /// The next `count` requests to each path that starts with pathPrefix meet the fault (-1: all of them).
  void SetFault(Fault f, int count = -1, const std::string& pathPrefix = "");
  void ClearFault() { SetFault(Fault::None, 0); }
  int lateMs = 1500;

  /// Every request read so far (the unaccepted ones never are).
  std::vector<FaultRequest> requests() const;
  size_t requestCount() const;
  std::vector<FaultRequest> requestsTo(const std::string& path) const;

 private:
  void AcceptLoop();
  void Serve(int fd);
  Fault TakeFault(const std::string& path);

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::thread> connections_;
  std::vector<int> openFds_;
  std::vector<FaultRequest> log_;
  Fault fault_ = Fault::None;
  int faultCount_ = 0;
  std::map<std::string, int> faultUsed_;
  std::string faultPrefix_;
};

/// Percent-decodes a query or form component ("+" stays a plus).
std::string PercentDecode(const std::string& s);

}  // namespace vq::test
