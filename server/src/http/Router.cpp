/*
 * Keeps handlers in a map from path to method and answers each request from it. dispatch looks up
 * req.path as it stands, so a path below the base path has to go through localPath first. An
 * unknown path gives 404 and a known path with another method gives 405. Exceptions from the
 * handler become error replies by type.
 */
#include "http/Router.h"

#include <spdlog/spdlog.h>

#include "http/ApiError.h"
#include "store/Store.h"

namespace vq::server {

ApiResponse ErrorReply(int status, int ret, const std::string& code, const std::string& message) {
  ApiResponse r;
  r.status = status;
  r.body = nlohmann::json{{"ret", ret}, {"error", code}, {"message", message}};
  return r;
}

// Trailing slashes are cut so that localPath can expect the '/' right after the base path; "/"
// alone becomes empty, which turns the prefix handling off.
Router::Router(std::string basePath) : basePath_(std::move(basePath)) {
  while (!basePath_.empty() && basePath_.back() == '/') basePath_.pop_back();
}

void Router::add(const std::string& method, const std::string& path, ApiHandler handler) {
  routes_[path][method] = std::move(handler);
}

std::vector<std::string> Router::paths() const {
  std::vector<std::string> out;
  for (const auto& [path, methods] : routes_) out.push_back(path);
  return out;
}

std::string Router::localPath(const std::string& path) const {
  if (!basePath_.empty() && path.compare(0, basePath_.size(), basePath_) == 0) {
    if (path.size() == basePath_.size()) return "/";
    // The prefix must end at a slash: "/velquora/login" becomes "/login", while "/velquorax" stays
    // whole.
    if (path[basePath_.size()] == '/') return path.substr(basePath_.size());
  }
  return path;
}

ApiResponse Router::dispatch(const ApiRequest& req) const {
  const auto route = routes_.find(req.path);
  if (route == routes_.end()) return ErrorReply(404, kRetNotFound, "unknown_path", "no endpoint " + req.path);
  const auto handler = route->second.find(req.method);
  if (handler == route->second.end()) {
    std::string allowed;
    for (const auto& [m, h] : route->second) allowed += (allowed.empty() ? "" : ", ") + m;
    ApiResponse r = ErrorReply(405, kRetBadRequest, "method_not_allowed", req.path + " takes " + allowed);
    // The Allow header lists the methods registered for this path, in map order.
    r.headers.emplace_back("Allow", allowed);
    return r;
  }
  try {
    return handler->second(req);
  } catch (const ApiError& e) {
    ApiResponse r = ErrorReply(e.status, e.ret, e.code, e.what());
    if (e.status == 429) r.headers.emplace_back("Retry-After", "60");
    return r;
  } catch (const StoreError& e) {
    spdlog::error("Router.dispatch {} store failed: {}", req.path, e.what());
    return ErrorReply(503, kRetUnavailable, "store_unavailable", "the store did not answer; try again later");
  } catch (const std::exception& e) {
    spdlog::error("Router.dispatch {} failed: {}", req.path, e.what());
    return ErrorReply(500, kRetUnavailable, "internal", "the server failed; try again later");
  }
}

}  // namespace vq::server
