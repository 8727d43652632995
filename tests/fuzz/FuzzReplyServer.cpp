/*
 * Serves HTTP on a loopback port from one background thread, which polls the listening socket
 * together with the open connections. Bytes gather per connection until a whole request is there,
 * then the body set last goes back. The harness and server threads share that body under a mutex;
 * the stop flag and the count are atomics.
 */
#include "FuzzReplyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

namespace vq::fuzz {
namespace {

// Bytes of one whole request at the front of buf (head and body by Content-Length), or 0 while incomplete.
size_t RequestLength(const std::string& buf) {
  const size_t head = buf.find("\r\n\r\n");
  if (head == std::string::npos) return 0;
  size_t body = 0;
  // Starts at the line feed ending the request line, so only header lines are compared, in any
  // letter case. With "POST /a HTTP/1.1" and "Content-Length: 5", head is 35 and the result is 35
  // + 4 + 5 = 44 once the five body bytes are in, 0 before.
  for (size_t at = buf.find('\n'); at < head; at = buf.find('\n', at + 1)) {
    static const char kLength[] = "content-length:";
    size_t i = 0;
    while (kLength[i] && at + 1 + i < head && std::tolower(static_cast<unsigned char>(buf[at + 1 + i])) == kLength[i]) ++i;
    if (!kLength[i]) body = std::strtoul(buf.c_str() + at + 1 + i, nullptr, 10);
  }
  return buf.size() >= head + 4 + body ? head + 4 + body : 0;
}

}  // namespace

ReplyServer::ReplyServer() {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
  // back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listenFd_, 64) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("the reply server cannot listen on 127.0.0.1");
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

ReplyServer::~ReplyServer() {
  stop_ = true;
  shutdown(listenFd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  // Closed only after the join, so the thread cannot poll a descriptor number already reused
  // elsewhere.
  close(listenFd_);
}

std::string ReplyServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void ReplyServer::SetReply(std::string body) {
  std::lock_guard<std::mutex> l(m_);
  body_ = std::move(body);
}

std::string ReplyServer::Reply() {
  std::lock_guard<std::mutex> l(m_);
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body_.size()) +
         "\r\n\r\n" + body_;
}

void ReplyServer::Serve() {
  std::map<int, std::string> pending;  // connection -> bytes read and not yet answered
  while (!stop_) {
    std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
    for (const auto& [fd, buf] : pending) fds.push_back({fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const int c = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        const int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        pending[c];
      }
    }
    // Walks the polled list, not the map, so erasing a closed connection is harmless; one accepted
    // above waits for the next round.
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      const int fd = fds[i].fd;
      char chunk[16384];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) {
        close(fd);
        pending.erase(fd);
        continue;
      }
      std::string& buf = pending[fd];
      buf.append(chunk, static_cast<size_t>(n));
      // One read may bring several requests; an incomplete rest stays in buf for the next read.
      for (size_t len = RequestLength(buf); len > 0; len = RequestLength(buf)) {
        buf.erase(0, len);
        const std::string reply = Reply();
        for (size_t sent = 0; sent < reply.size();) {
          // MSG_NOSIGNAL makes a peer that hung up an error return instead of a SIGPIPE, which by
          // default ends the process.
          const ssize_t w = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (w <= 0) break;
          sent += static_cast<size_t>(w);
        }
        ++answered_;
      }
    }
  }
  for (const auto& [fd, buf] : pending) close(fd);
}

}  // namespace vq::fuzz
