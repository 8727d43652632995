/*
 * Decides who sends a request and whether it may go on. EnterGate reads the bearer token, looks up
 * its hash, compares its owner with the uid asked for and then counts the request against the
 * limit per minute. Refusals are thrown as ApiError, so a handler that gets a Caller back has
 * passed these checks.
 */
#include "endpoints/Gate.h"

#include <algorithm>
#include <cctype>

#include "domain/Crypto.h"
#include "http/ApiError.h"

namespace vq::server {

// A missing header gives none, but a malformed one throws, even where a token is optional.
std::optional<std::string> BearerToken(const ApiRequest& req) {
  if (!req.authorization) return std::nullopt;
  const std::string& h = *req.authorization;
  const std::string scheme = "bearer ";
  // The scheme is matched in any letter case; only the header's side is lowered, so the constant
  // must stay lower-case.
  const bool isBearer = h.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), h.begin(), [](char a, char b) {
                          return a == std::tolower(static_cast<unsigned char>(b));
                        });
  std::string token = isBearer ? h.substr(scheme.size()) : std::string();
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  while (!token.empty() && token.back() == ' ') token.pop_back();
  if (!isBearer || !LooksLikeToken(token))
    throw ApiError(401, kRetUnauthorized, "bad_token", "the Authorization header must be \"Bearer\" and the login's token");
  // NewDeviceToken writes lower-case digits and the hash depends on the case, so an upper-case
  // copy would not be found without this.
  std::transform(token.begin(), token.end(), token.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return token;
}

void CountRequest(StoreTx& tx, const ServerContext& ctx, const std::string& key) {
  const int limit = ctx.config.rateLimitPerMinute;
  if (limit <= 0) return;
  // Requests are grouped by whole minutes since 1970, so seconds 120 to 179 share minute 2. With a
  // limit of 60, a count of 60 passes and 61 is refused.
  if (tx.countRequest(key, ctx.clock.now() / 60) > limit)
    throw ApiError(429, kRetRateLimited, "rate_limited",
                   "more than " + std::to_string(limit) + " requests in a minute; try again later");
}

// The identity stays empty when no token was sent and the access allows that, so such handlers
// must test it. The prefixes "t:" and "q:" keep the counts of device 5 and player 5 apart.
Caller EnterGate(StoreTx& tx, const ServerContext& ctx, const ApiRequest& req, int64_t uid, Access access) {
  Caller c;
  c.uid = uid;
  if (const auto token = BearerToken(req)) {
    c.identity = tx.findToken(TokenHash(*token));
    if (!c.identity) throw ApiError(401, kRetUnauthorized, "bad_token", "the token is not known; log in again");
    if (c.identity->uid != uid)
      throw ApiError(403, kRetForbidden, "wrong_player", "the token belongs to another player");
  } else if (access == Access::Token) {
    throw ApiError(401, kRetUnauthorized, "no_token", "this request needs the login's token as a bearer header");
  }
  // With a token the device is counted, so nobody else can use up a player's requests; without one the id asked for.
  if (c.identity)
    CountRequest(tx, ctx, "t:" + std::to_string(c.identity->deviceId));
  else if (uid > 0)
    CountRequest(tx, ctx, "q:" + std::to_string(uid));
  return c;
}

}  // namespace vq::server
