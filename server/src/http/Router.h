// Finds the handler of a request by method and path, serving every path both at the root and below the
// base path ("/velquora/login" and "/login"), and turns every refusal or failure into the JSON error reply.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "http/Api.h"

namespace vq::server {

class Router {
 public:
  explicit Router(std::string basePath = "/velquora");

  void get(const std::string& path, ApiHandler handler) { add("GET", path, std::move(handler)); }
  void post(const std::string& path, ApiHandler handler) { add("POST", path, std::move(handler)); }
  void add(const std::string& method, const std::string& path, ApiHandler handler);

  /// The path below the base path, or the path itself when it does not start with the base path.
  std::string localPath(const std::string& path) const;
  /// Runs the handler; never throws.
  ApiResponse dispatch(const ApiRequest& request) const;

  const std::string& basePath() const { return basePath_; }
  /// Every path that has a handler.
  std::vector<std::string> paths() const;

 private:
  std::string basePath_;
  std::map<std::string, std::map<std::string, ApiHandler>> routes_;  // path -> method -> handler
};

/// {"ret": N, "error": code, "message": text} with the status.
ApiResponse ErrorReply(int status, int ret, const std::string& code, const std::string& message);

}  // namespace vq::server
