/*
 * Runs a small HTTP server on the loopback address that can misbehave on demand. One thread
 * accepts connections and gives each its own thread, which reads a single request, logs it, looks
 * up the fault for its path and then answers through the handler, wrongly, late or not at all. One
 * mutex guards the log, the fault settings and the lists of sockets and threads. The handler is
 * called outside it, so calls for different connections can overlap. Stop, which the destructor
 * also calls, wakes and joins the threads.
 */
#include "support/FaultServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace vq::test {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits before decoding, so an encoded & or = stays inside its key or value: "a=1%262&b" gives
// ("a", "1&2") and ("b", ""). Empty parts are dropped, while order and repeated keys are kept.
std::vector<std::pair<std::string, std::string>> SplitPairs(const std::string& s) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t at = 0;
  while (at <= s.size() && !s.empty()) {
    size_t amp = s.find('&', at);
    if (amp == std::string::npos) amp = s.size();
    const std::string part = s.substr(at, amp - at);
    if (!part.empty()) {
      const size_t eq = part.find('=');
      if (eq == std::string::npos) out.emplace_back(PercentDecode(part), "");
      else out.emplace_back(PercentDecode(part.substr(0, eq)), PercentDecode(part.substr(eq + 1)));
    }
    at = amp + 1;
  }
  return out;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process. The loop covers short writes.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

void SendReply(int fd, const FaultReply& r) {
  std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) +
                     "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(r.body.size()) +
                     "\r\nConnection: close\r\n\r\n";
  SendAll(fd, head + r.body);
}

}  // namespace

std::string PercentDecode(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits must lie within the string. A malformed or cut-off escape is copied as it
    // stands, so "%4" stays "%4" while "%41" becomes "A". A plus sign is not turned into a space.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Returns the first match. A missing key and an empty value both give "", and Has tells them
// apart.
std::string FaultRequest::Q(const std::string& key) const {
  for (const auto& [k, v] : query)
    if (k == key) return v;
  return "";
}

bool FaultRequest::Has(const std::string& key) const {
  return std::any_of(query.begin(), query.end(), [&](const auto& kv) { return kv.first == key; });
}

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::None: return "none";
    case Fault::Unread: return "connection left unanswered before reading";
    case Fault::NeverAnswer: return "accept and never answer";
    case Fault::AnswerLate: return "answer after the time-out";
    case Fault::Status500: return "HTTP 500";
    case Fault::NotJson: return "body not JSON";
    case Fault::NoServerId: return "reply without id_in_server";
    case Fault::LostReply: return "reply lost after the row was stored";
  }
  return "?";
}

FaultServer::FaultServer(Handler handler) : handler_(std::move(handler)) {}

FaultServer::~FaultServer() { Stop(); }

bool FaultServer::Start(int port) {
  // A running server is stopped first, so a restart never leaves an old thread or socket behind.
  Stop();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return false;
  }
  // Port 0 lets the system pick a free port, so the real number has to be read back from the
  // socket.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listenFd_ = fd;
  stop_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void FaultServer::Stop() {
  if (listenFd_ < 0) return;
  stop_ = true;
  wake_.notify_all();
  // The accept thread ends first, so the listening socket is no longer polled when it is closed
  // and no connection can be added after the lists are handled below.
  if (acceptThread_.joinable()) acceptThread_.join();
  ::close(listenFd_);
  listenFd_ = -1;
  std::vector<std::thread> conns;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Shutting the sockets down wakes threads blocked on them, but closing is left to each
    // thread's finish. The joins come after the lock is released because finish needs the same
    // mutex.
    for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    conns.swap(connections_);
  }
  for (auto& t : conns)
    if (t.joinable()) t.join();
  stop_ = false;
}

std::string FaultServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FaultServer::SetFault(Fault f, int count, const std::string& pathPrefix) {
  std::lock_guard<std::mutex> lock(mutex_);
  fault_ = f;
  faultCount_ = count;
  faultPrefix_ = pathPrefix;
  // Clearing the use counts gives each path its full number of faults again.
  faultUsed_.clear();
}

Fault FaultServer::TakeFault(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fault_ == Fault::None || faultCount_ == 0) return Fault::None;
  if (path.rfind(faultPrefix_, 0) != 0) return Fault::None;
  // The count applies to each path separately. With a count of 1 and prefix "/a", the first
  // request to "/a/x" fails and the second is normal, while "/a/y" still has its own failure to
  // come. A negative count has no limit.
  if (faultCount_ > 0 && faultUsed_[path] >= faultCount_) return Fault::None;
  ++faultUsed_[path];
  return fault_;
}

std::vector<FaultRequest> FaultServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

size_t FaultServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_.size();
}

std::vector<FaultRequest> FaultServer::requestsTo(const std::string& path) const {
  std::vector<FaultRequest> out;
  for (auto& r : requests())
    if (r.path == path) out.push_back(r);
  return out;
}

void FaultServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms time-out lets the loop notice stop_ even when nobody connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // The socket is listed before its thread starts, so finish always finds it there to remove.
    openFds_.push_back(fd);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void FaultServer::Serve(int fd) {
  // Waits until the peer hangs up (or the server stops), reading and dropping whatever comes.
  auto waitForHangUp = [&] {
    char buf[4096];
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
  };
  auto finish = [&](bool reset) {
    if (reset) {
      // A linger time of zero makes close send a reset instead of an orderly end, so the peer sees
      // a broken connection.
      const linger l{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The descriptor leaves the list under the same lock that covers its close, so Stop cannot
    // shut down a number the system has already given to another socket.
    std::erase(openFds_, fd);
    ::close(fd);
  };

  {
    std::unique_lock<std::mutex> lock(mutex_);
    // No path is known before reading, so these uses are counted under the empty key and the
    // prefix is not consulted.
    if (fault_ == Fault::Unread && (faultCount_ < 0 || faultUsed_[""] < faultCount_)) {
      ++faultUsed_[""];
      lock.unlock();
      waitForHangUp();
      finish(false);
      return;
    }
  }

  std::string data;
  size_t headEnd = std::string::npos;
  char buf[8192];
  // The deadline covers the whole request, so a peer that sends only part of one cannot hold the
  // thread for good.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  size_t need = 0;
  bool haveHead = false;
  while (!stop_ && std::chrono::steady_clock::now() < deadline) {
    if (haveHead && data.size() >= need) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
    if (!haveHead && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      haveHead = true;
      size_t contentLength = 0;
      std::string lower = data.substr(0, headEnd);
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      const size_t cl = lower.find("\r\ncontent-length:");
      // The searched text is 17 characters long, and its leading line break keeps it from matching
      // the tail of a longer header name. stoul skips the space before the number.
      if (cl != std::string::npos) contentLength = std::stoul(lower.substr(cl + 17));
      // The 4 is the blank line's "\r\n\r\n". With headEnd 100 and a content length of 20, reading
      // goes on until 124 bytes are in.
      need = headEnd + 4 + contentLength;
    }
  }
  if (!haveHead || data.size() < need) {
    finish(false);
    return;
  }

  FaultRequest req;
  const std::string head = data.substr(0, headEnd);
  const size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
  req.method = requestLine.substr(0, sp1);
  // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, giving the target "/a?b=1", then the
  // path "/a" and raw query "b=1". The path is not percent-decoded.
  const std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  const size_t q = target.find('?');
  req.path = target.substr(0, q);
  if (q != std::string::npos) req.rawQuery = target.substr(q + 1);
  req.query = SplitPairs(req.rawQuery);
  size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (at < head.size()) {
    size_t e = head.find("\r\n", at);
    if (e == std::string::npos) e = head.size();
    const std::string line = head.substr(at, e - at);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      // Names are stored in lower case, so lookups must use it too. A repeated header keeps its
      // last value.
      req.headers[name] = value;
    }
    at = e + 2;
  }
  // Bytes beyond the announced length are dropped, since a connection serves one request.
  req.body = data.substr(headEnd + 4, need - headEnd - 4);
  if (auto ct = req.headers.find("content-type");
      ct != req.headers.end() && ct->second.rfind("application/x-www-form-urlencoded", 0) == 0)
    req.form = SplitPairs(req.body);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged before the fault is chosen, so a request that then gets a bad reply or none is still
    // recorded, and a client holding a reply can count on finding its request here.
    log_.push_back(req);
  }

  // A handler that throws answers 500, as a real server's framework would.
  auto handle = [&] {
    try {
      return handler_(req);
    } catch (const std::exception& e) {
      // An exception leaving a thread would end the process, so its text becomes the reply body
      // instead.
      return FaultReply{500, e.what()};
    }
  };
  const Fault f = TakeFault(req.path);
  switch (f) {
    case Fault::None:
      SendReply(fd, handle());
      break;
    case Fault::Unread:
    case Fault::NeverAnswer:
      waitForHangUp();
      break;
    case Fault::AnswerLate: {
      const FaultReply r = handle();
      std::unique_lock<std::mutex> lock(mutex_);
      // The handler has already run, so its effects stand even if the client gives up. The wait
      // releases the mutex for other connections and ends early when the server stops.
      wake_.wait_for(lock, std::chrono::milliseconds(lateMs), [&] { return stop_.load(); });
      lock.unlock();
      SendReply(fd, r);
      break;
    }
    case Fault::Status500:
      SendReply(fd, FaultReply{500, "Internal Server Error"});
      break;
    case Fault::NotJson:
      SendReply(fd, FaultReply{200, "<html><body>Service unavailable</body></html>"});
      break;
    case Fault::NoServerId:
      SendReply(fd, FaultReply{200, "{\"ret\":0}"});
      break;
    case Fault::LostReply:
      // The handler's effects are kept but its reply is thrown away and the connection reset, so a
      // client that retries sends something already processed.
      handle();
      finish(true);
      return;
  }
  finish(false);
}

}  // namespace vq::test
