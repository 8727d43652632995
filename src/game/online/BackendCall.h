// The conventions every backend call follows: the address is the base address, the endpoint path and a
// query that begins with "?uid=" and goes on with "&key=value" pairs in a fixed order, every value
// percent-encoded; the device's token rides along as a bearer header; replies are JSON objects.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/DateTime.h"
#include "platform/services/Http.h"

namespace vq {

class BackendQuery {
 public:
  /// base + path + "?uid=" + uid.
  BackendQuery(const std::string& path, int64_t uid);
  BackendQuery& Add(const std::string& key, const std::string& value);
  BackendQuery& Add(const std::string& key, const char* value) { return Add(key, std::string(value)); }
  BackendQuery& Add(const std::string& key, int64_t value) { return Add(key, std::to_string(value)); }
  BackendQuery& Add(const std::string& key, int value) { return Add(key, static_cast<int64_t>(value)); }
  /// Date-times go as "yyyy-MM-dd HH:mm:ss".
  BackendQuery& Add(const std::string& key, DateTime value) { return Add(key, value.ToString()); }
  const std::string& url() const { return url_; }

 private:
  std::string url_;
};

namespace backend {

/// One backend request, awaited like a transfer. It carries the device's token when the player record
/// holds one; a token kept from an earlier run is replaced by this run's login, and a request still
/// carrying the old one would be refused, so such a request waits until that login has settled.
class Call {
 public:
  Call(std::string url, std::optional<HttpFields> form, std::optional<std::string> text = std::nullopt);
  bool Ready() const;
  HttpReply Result() const;

 private:
  struct State;
  std::shared_ptr<State> s_;
};

Call Get(const std::string& url);
Call PostForm(const std::string& url, const HttpFields& form);
/// POST of a text/plain body (one too large for a form).
Call PostText(const std::string& url, const std::string& text);
/// GET with the token at once (the login itself).
HttpTransfer GetNow(const std::string& url);

/// The reply text without the white space around it, as it is logged.
std::string Trimmed(const std::string& body);
/// The trimmed reply with the value of a "token" member masked, so a secret never reaches the log.
std::string ForLog(const std::string& body);
/// The reply as a JSON object; none for anything else (not JSON, an array, a bare value).
std::optional<nlohmann::json> ParseObject(const std::string& body);

/// True when the object has the member and it is not null.
bool Has(const nlohmann::json& o, const char* key);
/// An integer member (a whole JSON number); none when absent, null, fractional or of another type.
std::optional<int64_t> Int64(const nlohmann::json& o, const char* key);
/// Int64 narrowed to 32 bits by clamping.
std::optional<int> Int32(const nlohmann::json& o, const char* key);
/// A text member; none when absent or not a string.
std::optional<std::string> Text(const nlohmann::json& o, const char* key);

}  // namespace backend
}  // namespace vq
