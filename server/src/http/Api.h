// A request and its reply as the endpoint handlers see them, apart from the HTTP library: the path
// below the base path, the decoded query, the raw body, the bearer token and the reply's JSON.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/Params.h"

namespace vq::server {

struct ApiRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // "/login", with the base path already removed
  Params query;
  std::string body;
  std::string contentType;
  std::optional<std::string> authorization;  // the Authorization header, when sent
  std::string remoteAddr;
  // What the operator console needs to tell a browser's own form posts from cross-site ones.
  std::string cookie;
  std::string origin;
  std::string secFetchSite;
  std::string host;
};

struct ApiResponse {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
  std::string text;  // when set, the reply's JSON already written out (large replies skip building `body`)
  std::string contentType;  // empty: JSON; the console's pages and files set their own
  std::vector<std::pair<std::string, std::string>> headers;
};

using ApiHandler = std::function<ApiResponse(const ApiRequest&)>;

/// A successful reply: {"ret": 0} and the given members.
inline ApiResponse Ok(nlohmann::json members = nlohmann::json::object()) {
  ApiResponse r;
  r.body = nlohmann::json{{"ret", 0}};
  for (auto& [k, v] : members.items()) r.body[k] = std::move(v);
  return r;
}

}  // namespace vq::server
