/*
 * Decides which operator a console request speaks for, and opens and ends the browser sessions
 * behind that answer. identify goes by a bearer header if there is one and by the session cookie
 * otherwise. login passes the failure limit, the cross-site check, the name and the token, in that
 * order, before it writes a session, and logout deletes that session by its hash. Sessions and
 * failure counts live in the store; the object itself holds only references and two values derived
 * from the token at construction.
 */
#include "admin/ConsoleAuth.h"

#include <openssl/crypto.h>
#include <spdlog/spdlog.h>

#include <cctype>

#include "admin/ConsoleRecords.h"
#include "domain/Crypto.h"
#include "domain/WireTime.h"
#include "http/ApiError.h"

namespace vq::server {

namespace {

std::string Trim(std::string s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// The text after "Bearer " when the header is a bearer header; none otherwise.
std::optional<std::string> BearerText(const std::optional<std::string>& header) {
  if (!header) return std::nullopt;
  const std::string h = Trim(*header);
  // The header is trimmed first, so "Bearer " with nothing after it shrinks to six characters and
  // counts as no bearer header; identify then goes on to the cookie.
  if (h.size() < 7) return std::nullopt;
  std::string scheme = h.substr(0, 7);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "bearer ") return std::nullopt;
  return Trim(h.substr(7));
}

// The limit counts bytes, so a name in multi-byte characters reaches 64 sooner. The cast to
// unsigned lets bytes from 0x80 up pass, which a signed char would take for control characters.
bool GoodOperatorName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// A login form left open longer than this loses its cookie, and its post is answered with the
// "needs cookies" problem.
constexpr int64_t kLoginNonceSeconds = 3600;

}  // namespace

// The first cookie of that name wins, and only the first '=' splits it: "a=1; b=x=y" gives "x=y"
// for b. A missing cookie and an empty one look the same to the caller.
std::string CookieValue(const std::string& header, const std::string& name) {
  size_t pos = 0;
  while (pos < header.size()) {
    size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    const std::string part = Trim(header.substr(pos, end - pos));
    const size_t eq = part.find('=');
    if (eq != std::string::npos && part.substr(0, eq) == name) return part.substr(eq + 1);
    pos = end + 1;
  }
  return {};
}

bool SameSecret(const std::string& a, const std::string& b) {
  // Digests have one length whatever was sent, so the comparison never stops early.
  const std::string da = Sha256Hex(a);
  const std::string db = Sha256Hex(b);
  return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

// The store, settings and clock are kept by reference and must outlive this object. Each session
// stores the fingerprint, so one opened under another token no longer matches it.
ConsoleAuth::ConsoleAuth(ConsoleStore& store, const ConsoleSettings& settings, const Clock& clock, bool tls)
    : store_(store),
      settings_(settings),
      clock_(clock),
      tls_(tls),
      tokenDigest_(Sha256Hex(settings.token)),
      fingerprint_(Sha256Hex("velquora-console-session:" + settings.token).substr(0, 32)) {}

std::string ConsoleAuth::NewLoginNonce() { return NewDeviceToken(); }

// The value goes in unescaped, so it must hold no ';'. Secure is added only under TLS, because
// browsers do not send such a cookie over plain HTTP.
std::string ConsoleAuth::cookie(const std::string& name, const std::string& value, int64_t maxAge) const {
  return name + "=" + value + "; Path=/admin; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(maxAge) +
         (tls_ ? "; Secure" : "");
}

std::string ConsoleAuth::loginCookie(const std::string& nonce) const {
  return cookie(kLoginCookie, nonce, kLoginNonceSeconds);
}

void ConsoleAuth::checkFailures(const std::string& address) {
  // Failures are counted per clock minute, not over the last sixty seconds: second 119 falls in
  // window 1, second 120 in window 2 with a count of its own.
  const int64_t window = clock_.now() / 60;
  const int limit = settings_.loginAttemptsPerMinute;
  auto tx = store_.begin(false);
  // With a limit of 10, ten failures from one address block that address, and fifty from all
  // addresses together block everybody for the rest of the minute.
  const bool over = tx->failures("a:" + address, window) >= limit || tx->failures("all", window) >= 5 * limit;
  tx->commit();
  if (over)
    throw ApiError(429, kRetRateLimited, "rate_limited", "too many failed logins from here; wait a minute");
}

void ConsoleAuth::countFailure(const std::string& address) {
  const int64_t window = clock_.now() / 60;
  auto tx = store_.begin(true);
  tx->countFailure("a:" + address, window);
  tx->countFailure("all", window);
  tx->commit();
  spdlog::warn("ConsoleAuth refused an operator token from {}", address);
}

std::optional<ConsoleOperator> ConsoleAuth::identify(const ApiRequest& req) {
  if (const auto bearer = BearerText(req.authorization)) {
    // While the limit is exceeded even the right token gets the 429. A wrong one ends here with no
    // operator; the session cookie is not tried after it.
    checkFailures(req.remoteAddr);
    const std::string digest = Sha256Hex(*bearer);
    if (CRYPTO_memcmp(digest.data(), tokenDigest_.data(), digest.size()) == 0) return ConsoleOperator{"", false, "", ""};
    countFailure(req.remoteAddr);
    return std::nullopt;
  }
  const std::string id = CookieValue(req.cookie, kSessionCookie);
  // A malformed id is turned away before a transaction is opened for it.
  if (id.empty() || !LooksLikeToken(id)) return std::nullopt;
  const std::string hash = Sha256Hex(id);
  auto tx = store_.begin(false);
  const auto session = tx->findSession(hash);
  tx->commit();
  // The times are compared as text, which relies on the wire format sorting in time order. A
  // session is already over at the very second it expires.
  if (!session || session->expires <= FormatWireTime(clock_.now()) ||
      !SameSecret(session->keyFingerprint, fingerprint_))
    return std::nullopt;
  return ConsoleOperator{session->operatorName, true, session->csrf, hash};
}

std::string ConsoleAuth::crossSiteProblem(const ApiRequest& req, const std::string& expectedCsrf,
                                          const std::string& givenCsrf) const {
  // Both headers are checked only when present, since some clients leave them out; the token
  // comparison below is required in every case.
  if (!req.secFetchSite.empty() && req.secFetchSite != "same-origin")
    return "the form was sent from another site (" + req.secFetchSite + ")";
  if (!req.origin.empty()) {
    const std::string own = std::string(tls_ ? "https://" : "http://") + req.host;
    if (req.host.empty() || req.origin != own) return "the form was sent from another origin";
  }
  // Two empty tokens would compare equal, so an empty one on either side is refused first.
  if (expectedCsrf.empty() || givenCsrf.empty() || !SameSecret(expectedCsrf, givenCsrf))
    return "the form's security token does not match this session; reload the page and try again";
  return {};
}

ConsoleAuth::LoginResult ConsoleAuth::login(const ApiRequest& req, const Params& form) {
  LoginResult out;
  checkFailures(req.remoteAddr);
  const std::string* name = form.find("name");
  const std::string* token = form.find("token");
  const std::string* csrf = form.find("csrf");
  const std::string nonce = CookieValue(req.cookie, kLoginCookie);
  // A form token without its cookie points to a browser that keeps no cookies, so this case gets
  // its own message.
  if (nonce.empty() && csrf && !csrf->empty()) {
    out.status = 403;
    out.problem = "the login needs cookies; allow them for this site and try again";
    return out;
  }
  // No session exists yet, so the nonce from the login cookie serves as the expected token.
  if (const std::string p = crossSiteProblem(req, nonce, csrf ? *csrf : ""); !p.empty()) {
    spdlog::warn("ConsoleAuth refused a cross-site login from {}", req.remoteAddr);
    out.status = 403;
    out.problem = p;
    return out;
  }
  if (!name || !GoodOperatorName(Trim(*name))) {
    out.status = 400;
    out.problem = "give your name (1 to 64 characters), so that what you do is recorded under it";
    return out;
  }
  // Only a wrong or missing token counts as a failed login; the refusals above leave the counters
  // alone.
  if (!token || !SameSecret(*token, settings_.token)) {
    countFailure(req.remoteAddr);
    out.status = 401;
    out.problem = "that is not the operator token";
    return out;
  }
  const int64_t now = clock_.now();
  const std::string id = NewDeviceToken();
  SessionRecord s;
  s.operatorName = Trim(*name);
  s.csrf = NewDeviceToken();
  s.keyFingerprint = fingerprint_;
  s.created = FormatWireTime(now);
  s.expires = FormatWireTime(now + int64_t{settings_.sessionHours} * 3600);
  s.address = req.remoteAddr;
  auto tx = store_.begin(true);
  // Clearing expired sessions, adding the new one and logging the action share one transaction, so
  // no session is stored without its "login" record.
  tx->dropSessionsExpiredBy(s.created);
  tx->createSession(Sha256Hex(id), s);
  tx->recordAction({0, s.created, s.operatorName, req.remoteAddr, "login", 0, 0, "session until " + s.expires});
  tx->commit();
  spdlog::info("ConsoleAuth {} logged in from {}", s.operatorName, req.remoteAddr);
  out.ok = true;
  out.cookie = cookie(kSessionCookie, id, int64_t{settings_.sessionHours} * 3600);
  return out;
}

std::string ConsoleAuth::logout(const ConsoleOperator& op, const std::string& address) {
  auto tx = store_.begin(true);
  tx->deleteSession(op.sessionHash);
  tx->recordAction({0, FormatWireTime(clock_.now()), op.name, address, "logout", 0, 0, ""});
  tx->commit();
  // An empty value with Max-Age 0 makes the browser drop the cookie; the name and path must be
  // those it was set with.
  return cookie(kSessionCookie, "", 0);
}

}  // namespace vq::server
