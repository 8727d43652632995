// Asynchronous HTTP GET and form POST. Transfers run on a worker thread of the engine's HTTP service
// (libcurl's multi interface, TLS peer and host verified); the main thread only hands requests over and
// reads finished replies, so no frame ever waits on the network. A routine awaits a transfer:
//   HttpReply r = co_await Http::Get(url);
//   if (!r.ok()) ... r.error   // no reply: refused, unreachable, timed out, broken transfer
// A reply with any HTTP status is a reply; its body is the caller's to judge.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vq {

/// Limits every transfer obeys. A transfer that breaks one ends as a network error.
struct HttpSettings {
  /// Milliseconds to get a connection (TCP and TLS handshakes).
  long connectTimeoutMs = 10000;
  /// Milliseconds for the whole transfer, connection included.
  long totalTimeoutMs = 30000;
  /// Slower than this many bytes a second for lowSpeedSeconds ends the transfer (a half-open peer).
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 15;
  /// PEM file of the certificate authorities to trust; empty trusts the system's store.
  std::string caFile;
  /// A longer reply body ends the transfer as an error.
  std::size_t maxReplyBytes = 8u << 20;
};

struct HttpReply {
  /// Why no reply came (empty when one did).
  std::string error;
  /// HTTP status of the reply; 0 without one.
  long status = 0;
  std::string body;
  /// Real seconds from the hand-over to the finish.
  double seconds = 0;

  bool ok() const { return error.empty(); }
};

using HttpFields = std::vector<std::pair<std::string, std::string>>;

namespace detail {
struct HttpState;
}

/// One transfer. Copies share it; awaiting it in a routine resumes once the reply or error is in.
class HttpTransfer {
 public:
  HttpTransfer() = default;
  explicit HttpTransfer(std::shared_ptr<detail::HttpState> s) : s_(std::move(s)) {}

  /// True once the transfer has finished (with a reply or with an error).
  bool Ready() const;
  /// The finished transfer's reply; an error while it is still running.
  HttpReply Result() const;
  /// Abandons the transfer; it finishes as an error.
  void Cancel() const;

 private:
  std::shared_ptr<detail::HttpState> s_;
};

namespace Http {

/// GET url with the extra request headers (such as an authorization header).
HttpTransfer Get(const std::string& url, const HttpFields& headers = {});
/// POST of an application/x-www-form-urlencoded body made of the fields, in their order.
HttpTransfer PostForm(const std::string& url, const HttpFields& form, const HttpFields& headers = {});
/// POST of an application/json body.
HttpTransfer PostJson(const std::string& url, const std::string& json, const HttpFields& headers = {});
/// POST of a text/plain body.
HttpTransfer PostText(const std::string& url, const std::string& text, const HttpFields& headers = {});

/// Percent-encodes a URL query component: letters, digits and "-._~" stay, every other byte is %XX.
std::string EscapeQueryValue(const std::string& value);
/// "k1=v1&k2=v2" with both sides escaped.
std::string EncodeForm(const HttpFields& fields);

/// The current engine's limits (defaults until changed); new transfers use the new ones.
void Configure(const HttpSettings& settings);
HttpSettings Settings();
/// Transfers handed over and not yet finished.
int InFlight();

}  // namespace Http

}  // namespace vq
