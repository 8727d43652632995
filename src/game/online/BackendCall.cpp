/*
 * Builds backend addresses, sends requests with the player's token and reads JSON replies
 * leniently. A BackendQuery gives the address; Get, PostForm and PostText wrap it in a Call, which
 * holds the request back until the token is current. The readers below turn a malformed or
 * mistyped reply into an empty optional, so callers test for a value instead of catching
 * exceptions.
 */
#include "game/online/BackendCall.h"

#include <algorithm>
#include <limits>

#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/online/ProfileController.h"

namespace vq {

using nlohmann::json;

BackendQuery::BackendQuery(const std::string& path, int64_t uid)
    : url_(RacingGameConfig::homeUrl() + path + "?uid=" + std::to_string(uid)) {}

// Only the value is escaped, so the key must already be fit for a query. Path "/p", uid 7 and
// Add("id", 3) give base + "/p?uid=7&id=3".
BackendQuery& BackendQuery::Add(const std::string& key, const std::string& value) {
  url_ += "&" + key + "=" + Http::EscapeQueryValue(value);
  return *this;
}

namespace backend {
namespace {

HttpFields AuthHeaders() {
  const std::string& token = DataPlayer::getInstance()->getToken();
  if (token.empty()) return {};
  return {{"Authorization", "Bearer " + token}};
}

/// Whether a request may go with the token the player record holds now.
bool TokenCurrent() {
  // With no token there is nothing out of date to wait for; the request goes without the header.
  if (DataPlayer::getInstance()->getToken().empty()) return true;
  const ProfileController* p = ProfileController::instance;
  return !p || p->tokenCurrent();
}

}  // namespace

// Shared by the copies of a Call, so polling more than one copy still sends the request once.
struct Call::State {
  std::string url;
  std::optional<HttpFields> form;
  std::optional<std::string> text;
  HttpTransfer transfer;
  bool started = false;
};

Call::Call(std::string url, std::optional<HttpFields> form, std::optional<std::string> text)
    : s_(std::make_shared<State>()) {
  s_->url = std::move(url);
  s_->form = std::move(form);
  s_->text = std::move(text);
  // Sends at once if the token is current; otherwise later Ready calls try again.
  Ready();
}

// Polling is what starts a held request, so a Call that is never polled may never be sent. The
// headers are built at that moment and carry the token held then, not the one from construction.
bool Call::Ready() const {
  if (!s_->started && TokenCurrent()) {
    s_->started = true;
    s_->transfer = s_->form   ? Http::PostForm(s_->url, *s_->form, AuthHeaders())
                   : s_->text ? Http::PostText(s_->url, *s_->text, AuthHeaders())
                              : Http::Get(s_->url, AuthHeaders());
  }
  return s_->started && s_->transfer.Ready();
}

// Call this only once Ready has returned true; before the start, transfer is just an empty default
// object.
HttpReply Call::Result() const { return s_->transfer.Result(); }

Call Get(const std::string& url) { return Call(url, std::nullopt); }

Call PostForm(const std::string& url, const HttpFields& form) { return Call(url, form); }

Call PostText(const std::string& url, const std::string& text) { return Call(url, std::nullopt, text); }

// Goes round the wait in Call: a login that waited for the login to settle would never be sent.
HttpTransfer GetNow(const std::string& url) { return Http::Get(url, AuthHeaders()); }

std::string Trimmed(const std::string& body) {
  const char* ws = " \t\r\n\f\v";
  const size_t a = body.find_first_not_of(ws);
  // An all-white body must stop here, since substr throws when it starts at npos.
  if (a == std::string::npos) return "";
  const size_t b = body.find_last_not_of(ws);
  return body.substr(a, b - a + 1);
}

std::string ForLog(const std::string& body) {
  const std::string text = Trimmed(body);
  auto o = ParseObject(text);
  if (!o || !o->contains("token")) return text;
  (*o)["token"] = "***";
  return o->dump();
}

std::optional<json> ParseObject(const std::string& body) {
  // The false argument turns exceptions off; bad JSON comes back as a discarded value.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

bool Has(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && !it->is_null();
}

std::optional<int64_t> Int64(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_unsigned()) {
    const auto u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  return std::nullopt;
}

std::optional<int> Int32(const json& o, const char* key) {
  const auto v = Int64(o, key);
  if (!v) return std::nullopt;
  // A value of 3000000000 becomes 2147483647 rather than wrapping to a negative number.
  return static_cast<int>(std::clamp<int64_t>(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<std::string> Text(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace backend
}  // namespace vq
