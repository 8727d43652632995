/*
 * Turns GET and POST calls into shared HttpState records and hands them to the engine's curl
 * service. Each request function fills in one record and passes it to Hand, which stamps it with
 * the current limits and frame number and then submits it. The HttpTransfer given back holds that
 * same record, so its copies see one outcome. Result and Cancel both rely on Ready, which combines
 * the done flag with the frame number.
 */
#include "platform/services/Http.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/detail/CurlHttpService.h"

namespace vq {

// A reply is never taken in the frame that sent its request, however fast it came, so a run's order of
// events does not depend on how quickly the network answered within one frame.
bool HttpTransfer::Ready() const {
  // A transfer without a record counts as ready, so waiting on one ends at once and Result answers
  // "no transfer".
  if (!s_) return true;
  if (!s_->done.load(std::memory_order_acquire)) return false;
  // Sent in frame 100, a reply can be taken from frame 101 on. With no engine there are no frames
  // to compare, so done alone decides.
  return !Engine::current() || Time::frameCount() > s_->sentFrame;
}

HttpReply HttpTransfer::Result() const {
  if (!s_) return HttpReply{"no transfer", 0, {}, 0};
  if (!Ready()) return HttpReply{"still running", 0, {}, 0};
  return s_->reply;
}

void HttpTransfer::Cancel() const {
  if (!s_ || Ready()) return;
  s_->cancelled.store(true);
  if (Engine* e = Engine::current())
    if (auto* svc = e->findService<detail::CurlHttpService>()) svc->Wake();
}

namespace Http {
namespace {

HttpTransfer Hand(std::shared_ptr<detail::HttpState> s) {
  Engine* e = Engine::current();
  if (!e) {
    s->Finish(HttpReply{"no engine running", 0, {}, 0});
    return HttpTransfer(std::move(s));
  }
  auto& svc = e->service<detail::CurlHttpService>();
  // Limits and frame number go in before Submit, because from then on the service shares the
  // record.
  s->settings = svc.settings;
  s->sentFrame = Time::frameCount();
  svc.Submit(s);
  return HttpTransfer(std::move(s));
}

}  // namespace

HttpTransfer Get(const std::string& url, const HttpFields& headers) {
  auto s = std::make_shared<detail::HttpState>();
  s->method = detail::HttpState::Method::Get;
  s->url = url;
  s->headers = headers;
  return Hand(std::move(s));
}

HttpTransfer PostForm(const std::string& url, const HttpFields& form, const HttpFields& headers) {
  auto s = std::make_shared<detail::HttpState>();
  s->method = detail::HttpState::Method::PostForm;
  s->url = url;
  s->headers = headers;
  s->body = EncodeForm(form);
  return Hand(std::move(s));
}

HttpTransfer PostJson(const std::string& url, const std::string& json, const HttpFields& headers) {
  auto s = std::make_shared<detail::HttpState>();
  s->method = detail::HttpState::Method::PostJson;
  s->url = url;
  s->headers = headers;
  s->body = json;
  return Hand(std::move(s));
}

HttpTransfer PostText(const std::string& url, const std::string& text, const HttpFields& headers) {
  auto s = std::make_shared<detail::HttpState>();
  s->method = detail::HttpState::Method::PostText;
  s->url = url;
  s->headers = headers;
  s->body = text;
  return Hand(std::move(s));
}

std::string EscapeQueryValue(const std::string& value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // The byte must be unsigned: a negative char would make c >> 4 a negative index. Byte 0xC3 gives
  // "%C3", a space gives "%20".
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string EncodeForm(const HttpFields& fields) {
  std::string out;
  for (const auto& [k, v] : fields) {
    // The first pair leaves at least "=" in out, so even an empty key and value get their
    // separator: {"",""},{"a","1"} gives "=&a=1".
    if (!out.empty()) out += '&';
    out += EscapeQueryValue(k) + "=" + EscapeQueryValue(v);
  }
  return out;
}

void Configure(const HttpSettings& settings) {
  if (Engine* e = Engine::current()) e->service<detail::CurlHttpService>().settings = settings;
}

HttpSettings Settings() {
  Engine* e = Engine::current();
  auto* svc = e ? e->findService<detail::CurlHttpService>() : nullptr;
  return svc ? svc->settings : HttpSettings{};
}

int InFlight() {
  Engine* e = Engine::current();
  auto* svc = e ? e->findService<detail::CurlHttpService>() : nullptr;
  return svc ? svc->inFlight() : 0;
}

}  // namespace Http
}  // namespace vq
