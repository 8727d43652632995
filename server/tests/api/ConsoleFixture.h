// The console tests' fixture: the API fixture's server (SQLite and PostgreSQL) started with an operator
// token, a browser-like client, and a logged-in session whose cookie and CSRF token the tests reuse.
#pragma once
#include "api/ApiFixture.h"
#include "support/WebClient.h"

namespace vq::server::testing {

inline constexpr const char* kOperatorToken = "console-test-operator-token-0123456789";

/// The API tests' settings with the console on.
ServerConfig ConsoleConfig();

struct Session {
  std::string cookie;  // "vq_admin=..."
  std::string csrf;
};

class ConsoleTest : public ApiTest {
 protected:
  void SetUp() override;

 public:
  WebClient web() const { return WebClient("127.0.0.1", server_->port()); }
  /// What a browser of this site sends along with a form post.
  Headers SameSite(const Session& s) const;
  Headers Bearer() const { return {{"Authorization", std::string("Bearer ") + kOperatorToken}}; }

  /// Logs in through the form as the named operator and answers the session.
  Session LogIn(const std::string& name);
  WebReply Page(const std::string& target, const Session& s) const;
  nlohmann::json Api(const std::string& target) const;
  /// Posts a flag decision through the page's form.
  WebReply Review(const Session& s, int64_t uid, const std::string& verdict, int64_t flag = 0);

  /// A player whose race is flagged (too far for its time) beside a sound one, named as given.
  Player FlaggedRacer(const std::string& did, const std::string& name, int soundScore, int flaggedScore);

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }
};

}  // namespace vq::server::testing
