// A small HTTP client for the tests: the game's requests with every value percent-encoded, the bearer
// token when one is set, and the reply's status and JSON.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

namespace vq::server::testing {

using Query = std::vector<std::pair<std::string, std::string>>;

struct Reply {
  int status = 0;  // 0 when no HTTP reply came
  nlohmann::json body;
  std::string text;
};

/// "a=1&b=x%20y", every byte but unreserved ones escaped, as the game's client writes queries and forms.
std::string EncodeQuery(const Query& q);

class TestClient {
 public:
  TestClient(const std::string& host, int port);
  ~TestClient();
  TestClient(TestClient&&) noexcept;
  TestClient& operator=(TestClient&&) noexcept;

  std::string token;  // sent as "Authorization: Bearer" when not empty

  Reply get(const std::string& path, const Query& q = {}) const;
  Reply postForm(const std::string& path, const Query& q, const Query& form) const;
  Reply postJson(const std::string& path, const Query& q, const std::string& body) const;
  /// Any request: method, target (path and query as written), body and content type.
  Reply raw(const std::string& method, const std::string& target, const std::string& body = {},
            const std::string& contentType = {}) const;

 private:
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace vq::server::testing
