// A browser-like client for the console tests: any request headers (Cookie, Origin, Sec-Fetch-Site,
// Authorization), form posts, and the reply's status, body and every header (Set-Cookie included).
// It follows no redirects, so a test sees each 303 itself.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/TestClient.h"

namespace httplib {
class Client;
}

namespace vq::server::testing {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct WebReply {
  int status = 0;
  std::string body;
  std::multimap<std::string, std::string> headers;
  /// The first value of a header (names compared without case), or empty.
  std::string header(const std::string& name) const;
  /// The value of the named cookie set by the reply, or empty.
  std::string setCookie(const std::string& name) const;
  /// The whole Set-Cookie line of the named cookie, attributes included.
  std::string setCookieLine(const std::string& name) const;
};

class WebClient {
 public:
  WebClient(const std::string& host, int port);
  ~WebClient();

  WebReply get(const std::string& target, const Headers& headers = {}) const;
  WebReply postForm(const std::string& target, const Query& form, const Headers& headers = {}) const;
  /// The value="..." of the first <input name="name"> of a page, unescaped from &amp; and friends.
  static std::string InputValue(const std::string& html, const std::string& name);

 private:
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace vq::server::testing
