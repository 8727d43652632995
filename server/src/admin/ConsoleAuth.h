// Who may use the console and how a browser proves it. An operator presents the operator token either
// as "Authorization: Bearer" (scripts) or once in the login form, which opens a session: a random id in
// an HTTP-only, SameSite=Strict cookie, of which the store keeps only the hash, with a CSRF token bound
// to it. Failed logins are counted per address and in all in the store, so every process shares the
// limit. A new operator token ends the sessions opened with the old one.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "admin/ConsoleSettings.h"
#include "admin/ConsoleStore.h"
#include "domain/Clock.h"
#include "http/Api.h"

namespace vq::server {

struct ConsoleOperator {
  std::string name;
  bool bySession = false;  // a browser session (forms must carry csrf); false: bearer token
  std::string csrf;
  std::string sessionHash;
};

inline constexpr const char* kSessionCookie = "vq_admin";
inline constexpr const char* kLoginCookie = "vq_admin_login";

/// The value of one cookie of a "Cookie" header, or empty.
std::string CookieValue(const std::string& header, const std::string& name);
/// Equal texts, compared in time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b);

class ConsoleAuth {
 public:
  ConsoleAuth(ConsoleStore& store, const ConsoleSettings& settings, const Clock& clock, bool tls);

  /// The operator a request speaks for, or none. A wrong bearer token counts as a failed login; an
  /// address over its failures gets 429 (ApiError) before anything is compared.
  std::optional<ConsoleOperator> identify(const ApiRequest& req);

  /// Why a form post must be refused as cross-site, or empty: the browser's Sec-Fetch-Site and Origin
  /// must name this site, and the form's csrf must be the expected one.
  std::string crossSiteProblem(const ApiRequest& req, const std::string& expectedCsrf,
                               const std::string& givenCsrf) const;

  struct LoginResult {
    bool ok = false;
    int status = 200;
    std::string problem;  // for the form, when not ok
    std::string cookie;   // Set-Cookie value of the new session
  };
  /// Checks the login form (name, token, csrf against the login cookie) and opens a session.
  LoginResult login(const ApiRequest& req, const Params& form);
  /// Ends the operator's session; answers the Set-Cookie value that removes the cookie.
  std::string logout(const ConsoleOperator& op, const std::string& address);

  /// A fresh value for the login form's cookie and hidden field.
  static std::string NewLoginNonce();
  std::string loginCookie(const std::string& nonce) const;

  /// Throws 429 when the address (or everyone together) is over the minute's failed logins.
  void checkFailures(const std::string& address);

 private:
  void countFailure(const std::string& address);
  std::string cookie(const std::string& name, const std::string& value, int64_t maxAge) const;

  ConsoleStore& store_;
  const ConsoleSettings& settings_;
  const Clock& clock_;
  bool tls_;
  std::string tokenDigest_;
  std::string fingerprint_;
};

}  // namespace vq::server
