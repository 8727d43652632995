// The door of every player request, inside its transaction: the bearer token (when sent, or when the
// endpoint writes for the player) must belong to the player named by "uid", and the caller's requests
// are counted against the per-minute limit in the store, so every server process shares the count.
#pragma once
#include <optional>
#include <string>

#include "endpoints/ServerContext.h"
#include "http/Api.h"

namespace vq::server {

enum class Access {
  Open,   // reads: a token is checked only when one is sent
  Token,  // writes for the player: a valid token of that player is required
};

struct Caller {
  int64_t uid = 0;
  std::optional<Identity> identity;  // the device the token belongs to
};

/// Checks the token and counts the request; throws 401 (no or unknown token), 403 (a token of another
/// player) or 429 (over the limit).
Caller EnterGate(StoreTx& tx, const ServerContext& ctx, const ApiRequest& req, int64_t uid, Access access);

/// Counts one request under `key` and throws 429 once the minute's limit is passed.
void CountRequest(StoreTx& tx, const ServerContext& ctx, const std::string& key);

/// The token of "Authorization: Bearer <token>"; none without the header; 401 when it is malformed.
std::optional<std::string> BearerToken(const ApiRequest& req);

}  // namespace vq::server
