// The HTTP(S) listener: cpp-httplib's threaded server, with TLS through OpenSSL when a certificate is
// given, feeding every request to the router. It limits body size and time-outs, logs one short line a
// request (never the query or the headers, which carry device ids and tokens), and stops cleanly:
// stop() closes the listener and lets the requests in flight finish.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "http/Router.h"

namespace httplib {
class Server;
}

namespace vq::server {

class RequestStats;

struct HttpOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0 picks a free one
  std::string certFile;
  std::string keyFile;
  int threads = 0;
  size_t maxBodyBytes = 256 * 1024;
  RequestStats* stats = nullptr;  // counts every request when set (the operator console's health page)
};

class HttpServer {
 public:
  /// Throws std::runtime_error when the certificate or key cannot be loaded.
  HttpServer(const Router& router, HttpOptions options);
  ~HttpServer();

  /// Binds the listening socket and answers the port; throws std::runtime_error when it cannot.
  int bind();
  /// Serves until stop(); answers false when the server failed.
  bool run();
  /// Stops the server from any thread and waits until run() has returned (at once if it never ran).
  void stop();
  bool tls() const { return !options_.certFile.empty(); }

 private:
  const Router& router_;
  HttpOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::atomic<bool> runStarted_{false};
  std::atomic<bool> runFinished_{false};
  std::atomic<bool> stopRequested_{false};
};

}  // namespace vq::server
