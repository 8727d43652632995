/*
 * Connects the HTTP library to the router: each request is converted to an ApiRequest, dispatched,
 * and its ApiResponse written back, with refusals and failures turned into JSON replies. The
 * constructor sets up the listener, its limits and its handlers; bind() must then succeed before
 * run() serves. Three atomic flags let another thread call stop() at any moment, even before run()
 * has begun.
 */
#include "http/HttpServer.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "admin/RequestStats.h"
#include "http/ApiError.h"

namespace vq::server {

namespace {

ApiRequest ToApiRequest(const Router& router, const httplib::Request& req) {
  ApiRequest r;
  r.method = req.method;
  r.path = router.localPath(req.path);
  // The query is decoded here, once, from the raw request target, so broken escapes are refused.
  const size_t q = req.target.find('?');
  // For "/time?uid=5" this parses "uid=5"; without a question mark the query stays empty.
  if (q != std::string::npos) r.query = Params::Parse(std::string_view(req.target).substr(q + 1), "query");
  r.body = req.body;
  r.contentType = req.get_header_value("Content-Type");
  // Set only when the header was sent, because the gate treats a missing header differently from a
  // malformed one.
  if (req.has_header("Authorization")) r.authorization = req.get_header_value("Authorization");
  r.remoteAddr = req.remote_addr;
  r.cookie = req.get_header_value("Cookie");
  r.origin = req.get_header_value("Origin");
  r.secFetchSite = req.get_header_value("Sec-Fetch-Site");
  r.host = req.get_header_value("Host");
  return r;
}

void Write(const ApiResponse& api, httplib::Response& res) {
  res.status = api.status;
  for (const auto& [k, v] : api.headers) res.set_header(k.c_str(), v.c_str());
  // A path echoed in an error may hold any bytes; they are replaced rather than allowed to stop the reply.
  const std::string body = api.text.empty() ? api.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : api.text;
  res.set_content(body, api.contentType.empty() ? "application/json; charset=utf-8" : api.contentType.c_str());
}

// hardware_concurrency() may answer 0 when the count is unknown; the floor of 8 covers that as
// well as small machines. A machine reporting 16 gets 16.
int Threads(int wanted) {
  if (wanted > 0) return wanted;
  return static_cast<int>(std::max(8u, std::thread::hardware_concurrency()));
}

}  // namespace

// The router is kept by reference and the handlers capture this, so both must stay alive while the
// server runs.
HttpServer::HttpServer(const Router& router, HttpOptions options) : router_(router), options_(std::move(options)) {
  if (tls()) {
    auto ssl = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    if (!ssl->is_valid())
      throw std::runtime_error("cannot load the certificate " + options_.certFile + " with the key " + options_.keyFile);
    server_ = std::move(ssl);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  const auto threads = static_cast<size_t>(Threads(options_.threads));
  // The library takes ownership of the pool it gets from this factory and deletes it when
  // listening ends.
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server_->set_payload_max_length(options_.maxBodyBytes);
  server_->set_read_timeout(5, 0);
  server_->set_write_timeout(5, 0);
  // An idle kept-alive connection holds a thread, and shutdown waits for it, so keep the wait short.
  server_->set_keep_alive_timeout(2);
  server_->set_keep_alive_max_count(1000);
  server_->set_tcp_nodelay(true);

  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    const auto start = std::chrono::steady_clock::now();
    ApiResponse api;
    try {
      // The conversion stays inside the try because parsing the query can refuse the request as
      // well. Other exceptions pass on to the exception handler set below.
      api = router_.dispatch(ToApiRequest(router_, req));
    } catch (const ApiError& e) {
      api = ErrorReply(e.status, e.ret, e.code, e.what());
    }
    Write(api, res);
    // The time covers dispatching and building the reply, not sending it, which the library does
    // after this handler returns.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    if (options_.stats) options_.stats->record(router_.localPath(req.path), api.status, us.count());
    spdlog::debug("HttpServer {} {} {} {:.2f} ms", req.method, req.path, api.status,
                  static_cast<double>(us.count()) / 1000.0);
  };
  server_->Get(".*", handle);
  server_->Post(".*", handle);
  server_->Put(".*", handle);
  server_->Delete(".*", handle);
  server_->Patch(".*", handle);
  server_->Options(".*", handle);

  // Refusals made by the HTTP library itself (a body too large, a broken request line) get the same JSON shape.
  server_->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The library calls this handler for every status of 400 or more, including replies already
    // written by the handlers here. A body marks those, and returning early keeps them intact and
    // stops them being counted twice.
    if (!res.body.empty()) return;
    if (options_.stats) options_.stats->record(router_.localPath(req.path), res.status, 0);
    ApiResponse api;
    if (res.status == 413)
      api = ErrorReply(413, kRetTooLarge, "too_large", "the request body is too large");
    else if (res.status == 414)
      api = ErrorReply(414, kRetTooLarge, "too_large", "the request address is too long");
    else
      api = ErrorReply(res.status, kRetBadRequest, "bad_request", "the request could not be read");
    spdlog::debug("HttpServer {} {} {}", req.method, req.path, res.status);
    Write(api, res);
  });
  // The client gets a fixed sentence and the log only the method and path; the exception's own
  // text goes to neither.
  server_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    spdlog::error("HttpServer {} {} failed", req.method, req.path);
    Write(ErrorReply(500, kRetUnavailable, "internal", "the server failed; try again later"), res);
  });
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the complete
// type to delete it.
HttpServer::~HttpServer() = default;

int HttpServer::bind() {
  int port = options_.port;
  // Port 0 lets the system choose, so callers must use the returned port rather than the
  // configured one.
  if (port == 0) {
    port = server_->bind_to_any_port(options_.host.c_str());
    if (port < 0) throw std::runtime_error("cannot listen on " + options_.host);
  } else if (!server_->bind_to_port(options_.host.c_str(), port)) {
    throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(port));
  }
  return port;
}

// runStarted_ is set before stopRequested_ is read, while stop() writes and reads them the other
// way round. So at least one side sees the other: either run() skips listening and answers true,
// or stop() knows it has to wait. The flags are never cleared, so one object serves for a single
// run.
bool HttpServer::run() {
  runStarted_ = true;
  bool ok = true;
  if (!stopRequested_) ok = server_->listen_after_bind();
  // This releases the loop in stop(), so it must come after listening has ended, whether it
  // succeeded or failed.
  runFinished_ = true;
  return ok;
}

void HttpServer::stop() {
  stopRequested_ = true;
  // The library ignores a stop that comes before its loop has begun, so ask until run() is over.
  while (runStarted_ && !runFinished_) {
    server_->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace vq::server
