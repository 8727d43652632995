/*
 * Signs players in and serves their profile, snapshot and booking count, each request in one store
 * transaction. Login comes first: it creates or recognises the device and hands out the token that
 * the gate checks on later requests. The other handlers pass EnterGate before they touch the
 * player's data, and a snapshot, being a write, demands the token. Handlers throw ApiError to
 * refuse a request.
 */
#include "endpoints/ProfileEndpoints.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "domain/Crypto.h"
#include "domain/WireTime.h"
#include "endpoints/Gate.h"
#include "http/ApiError.h"

namespace vq::server {

using nlohmann::json;

// Inverts "level L begins at 100 × (L − 1)²": the level is one more than the largest whole number
// of steps with steps² × 100 <= exp. So 899 gives 2 steps and level 3, while 900 gives 3 steps and
// level 4. Zero and negative totals are level 1, and totals from 99,600,400 up are level 999.
int LevelOfExp(int64_t exp) {
  if (exp <= 0) return 1;
  if (exp >= int64_t{100} * 998 * 998) return 999;
  // The floating-point root is only a first guess; the two loops move it to the exact integer, so
  // rounding cannot shift a level boundary.
  auto steps = static_cast<int64_t>(std::sqrt(static_cast<double>(exp / 100)));
  while (steps * steps * 100 > exp) --steps;
  while ((steps + 1) * (steps + 1) * 100 <= exp) ++steps;
  return static_cast<int>(std::min<int64_t>(steps + 1, 999));
}

namespace {

// With uid 0 a new player and device are created. Otherwise the device must already belong to the
// player: a known one gets a new token hash, an unknown one is refused with 403 if the player
// exists and 404 if not. Refusals throw before the commit.
ApiResponse Login(const ServerContext& ctx, const ApiRequest& req) {
  const int64_t uid = req.query.integer("uid", 0);
  DeviceLogin device;
  device.did = req.query.text("did", 128);
  if (device.did.empty()) throw BadRequest("bad_value", "\"did\" must not be empty");
  device.ver = req.query.textOr("ver", 32, "");
  device.model = req.query.textOr("model", 128, "");
  device.width = req.query.int32Or("width", 0, 0, 100000);
  device.height = req.query.int32Or("height", 0, 0, 100000);
  // A login proves itself by the device identifier; the token is what proves every later request.
  const std::string token = NewDeviceToken();
  const std::string now = FormatWireTime(ctx.clock.now());

  auto tx = ctx.store.begin();
  // No token can be demanded yet, so EnterGate is not used; requests are counted per pair of uid
  // and device identifier instead.
  CountRequest(*tx, ctx, "l:" + std::to_string(uid) + ":" + device.did);
  int64_t playerId = uid;
  int64_t deviceId = 0;
  if (uid == 0) {
    playerId = tx->createPlayer(now);
    deviceId = tx->createDevice(playerId, device, TokenHash(token), now);
    spdlog::info("ProfileEndpoints.Login new player {} device {}", playerId, deviceId);
  } else if (const auto known = tx->findDevice(uid, device.did)) {
    deviceId = *known;
    tx->renewDevice(deviceId, device, TokenHash(token), now);
    spdlog::debug("ProfileEndpoints.Login player {} device {}", playerId, deviceId);
  } else if (tx->findPlayer(uid)) {
    spdlog::warn("ProfileEndpoints.Login refused: player {} from a device it does not own", uid);
    throw ApiError(403, kRetForbidden, "not_owner", "this device does not belong to that player");
  } else {
    throw ApiError(404, kRetNotFound, "unknown_player", "no player " + std::to_string(uid));
  }
  tx->commit();

  // The "did" sent back is the store's numeric device id, not the text the client sent. The plain
  // token leaves only in this reply, as the store was given its hash.
  json reply = {{"uid", playerId},
                {"did", deviceId},
                {"fu", ctx.config.forceUpdate ? 1 : 0},
                {"showrank", ctx.config.showRank ? 1 : 0},
                {"token", token}};
  if (!ctx.config.latestVersion.empty()) reply["lver"] = ctx.config.latestVersion;
  return Ok(std::move(reply));
}

ApiResponse QueryUser(const ServerContext& ctx, const ApiRequest& req) {
  const int64_t uid = req.query.integer("uid", 0);
  auto tx = ctx.store.begin();
  EnterGate(*tx, ctx, req, uid, Access::Open);
  const auto p = tx->findPlayer(uid);
  // Committing before the 404 keeps the request counted even when the player does not exist.
  tx->commit();
  if (!p) throw ApiError(404, kRetNotFound, "unknown_player", "no player " + std::to_string(uid));
  // Balances stay private: only what the leaderboards show anyway, and when the profile was made.
  return Ok({{"user",
              {{"uid", p->uid},
               {"uname", p->uname},
               {"avatar", p->avatar},
               {"exp", p->exp},
               {"level", LevelOfExp(p->exp)},
               {"created", p->created},
               {"snapshot_time", p->snapshotTime}}}});
}

ApiResponse TakeSnapshot(const ServerContext& ctx, const ApiRequest& req) {
  const int64_t uid = req.query.integer("uid", 1);
  // This is a prefix test, so a header with a trailing "; charset=UTF-8" passes too. The whole
  // form is checked before a transaction is opened.
  if (req.contentType.rfind("application/x-www-form-urlencoded", 0) != 0)
    throw BadRequest("bad_content_type", "the snapshot is a form: application/x-www-form-urlencoded");
  const Params form = Params::Parse(req.body, "form");
  Snapshot s;
  s.gem = form.integer("gem", 0);
  s.coin = form.integer("coin", 0);
  s.uname = form.text("uname", 128);
  s.avatar = form.int32("avatar", 0);
  s.dress = form.text("dress", 4096);
  s.exp = form.integer("exp", 0);
  if (!json::accept(s.dress)) throw BadRequest("bad_value", "\"dress\" must be JSON text");

  auto tx = ctx.store.begin();
  // The player is named by the query's uid, which the token must match; the form is not asked for
  // one.
  EnterGate(*tx, ctx, req, uid, Access::Token);
  tx->saveSnapshot(uid, s, FormatWireTime(ctx.clock.now()));
  tx->commit();
  return Ok();
}

ApiResponse BookingPoll(const ServerContext& ctx, const ApiRequest& req) {
  const int64_t uid = req.query.integer("uid", 0);
  auto tx = ctx.store.begin();
  EnterGate(*tx, ctx, req, uid, Access::Open);
  const int64_t count = tx->countBookings(uid);
  tx->commit();
  return Ok({{"count", count}});
}

}  // namespace

void AddProfileEndpoints(Router& router, const ServerContext& ctx) {
  router.get("/login", [&ctx](const ApiRequest& r) { return Login(ctx, r); });
  router.get("/queryuser", [&ctx](const ApiRequest& r) { return QueryUser(ctx, r); });
  router.post("/snapshot", [&ctx](const ApiRequest& r) { return TakeSnapshot(ctx, r); });
  router.get("/booking", [&ctx](const ApiRequest& r) { return BookingPoll(ctx, r); });
}

}  // namespace vq::server
