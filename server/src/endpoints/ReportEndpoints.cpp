/*
 * Takes in ledger rows and race results, one a request, and answers each with the id it has in the
 * store. Both handlers read the row from the query, pass the gate, look for an earlier copy,
 * insert the row, and then flag the player for each doubt found. All of this shares one
 * transaction, so a row and its flags are stored together. Booked login rewards also advance the
 * claim record, and clean races are offered to the leaderboard.
 */
#include "endpoints/ReportEndpoints.h"

#include <spdlog/spdlog.h>

#include "domain/CheckValue.h"
#include "domain/LoginRewardRules.h"
#include "domain/WireTime.h"
#include "endpoints/Gate.h"
#include "http/ApiError.h"

namespace vq::server {

namespace {

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

// Gives the time between two stamps, or nothing when either is unreadable, the start is not
// positive or the end lies before the start. Equal stamps give 0.
std::optional<int64_t> WallSeconds(const std::string& start, const std::string& end) {
  const auto a = ParseWireTime(start);
  const auto b = ParseWireTime(end);
  if (!a || !b || *a <= 0 || *b < *a) return std::nullopt;
  return *b - *a;
}

BookingRow ReadBooking(const Params& q) {
  BookingRow r;
  r.uid = q.integer("uid", 1);
  r.device = q.integer("did", 1);
  r.localId = q.integer("id", 1);
  r.event = q.int32("event");
  r.type = q.int32("type");
  r.delta = q.integer("delta");
  r.result = q.integer("result");
  r.note = q.textOr("note", 128, "");
  r.time = q.time("time");
  r.timeLocal = q.time("timelocal");
  r.sum = q.text("sum", 64);
  r.ver = q.textOr("ver", 32, "");
  return r;
}

ApiResponse ReportBooking(const ServerContext& ctx, const ApiRequest& req) {
  BookingRow row = ReadBooking(req.query);
  const int64_t now = ctx.clock.now();
  row.received = FormatWireTime(now);

  auto tx = ctx.store.begin();
  const Caller caller = EnterGate(*tx, ctx, req, row.uid, Access::Token);
  if (caller.identity->deviceId != row.device)
    throw ApiError(403, kRetForbidden, "wrong_device", "the token belongs to another device");
  // A resent row is answered before any check runs, so it is neither judged nor flagged twice. The
  // commit still keeps the request count.
  if (const auto known = tx->findBooking(row.uid, row.device, row.localId)) {
    tx->commit();
    return Ok({{"id_in_server", *known}});
  }

  // Reasons never refuse the row. They are joined into row.flag before the insert, and flagged one
  // by one after it, because flagPlayer needs the new row's id.
  std::vector<std::string> reasons =
      CheckLedgerRow({row.event, row.type, row.delta, row.result, row.sum},
                     tx->previousResult(row.uid, row.device, row.type, row.localId),
                     {ctx.config.startCoin, ctx.config.startGem});
  std::optional<ClaimVerdict> claim;
  // The day comes from the row's own stamp, so a reward claimed on Monday but uploaded on
  // Wednesday is judged against Monday's claim and the one before it.
  const int64_t day = DayNumber(StampOrNow(row.time, now));
  if (row.event == kEventLoginReward) {
    claim = JudgeClaim(row.note, row.type, row.delta, day, tx->claimOn(row.uid, day), tx->claimBefore(row.uid, day),
                       ctx.config.loginRewards);
    reasons.insert(reasons.end(), claim->reasons.begin(), claim->reasons.end());
  }
  row.flag = Join(reasons);

  const auto id = tx->insertBooking(row);
  if (!id) {
    // Another process stored the same row a moment ago; its id is the answer.
    const auto known = tx->findBooking(row.uid, row.device, row.localId);
    tx->commit();
    if (!known) throw StoreError("a ledger row vanished while it was reported");
    return Ok({{"id_in_server", *known}});
  }
  // Runs only for a newly inserted row, so a resend cannot record a claim twice. What decides is
  // whether the verdict has a dayIdx; a claim with reasons against it is still recorded if it
  // does.
  if (claim && claim->dayIdx) tx->recordClaim(row.uid, day, *claim->dayIdx, claim->streak);
  for (const std::string& reason : reasons)
    tx->flagPlayer(row.uid, "booking", *id, reason, row.received);
  tx->commit();
  if (!reasons.empty())
    spdlog::info("ReportEndpoints.ReportBooking flagged player {} row {}: {}", row.uid, row.localId, row.flag);
  return Ok({{"id_in_server", *id}});
}

LevelRow ReadLevel(const Params& q) {
  LevelRow r;
  r.uid = q.integer("uid", 1);
  // The row id is accepted under either spelling. When both are sent they must agree: local_id=7
  // with localid=8 is refused.
  const bool both = q.has("local_id") && q.has("localid");
  r.localId = q.has("local_id") ? q.integer("local_id", 1) : q.integer("localid", 1);
  if (both && q.integer("localid", 1) != r.localId)
    throw BadRequest("bad_value", "\"local_id\" and \"localid\" name different rows");
  r.level = q.int32("level");
  r.wayDire = q.int32("waydire");
  r.scene = q.int32("scene");
  r.weather = q.int32("weather");
  r.pass = q.int32("pass");
  r.score = q.int32("score");
  r.duration = q.int32("duration");
  r.bike = q.int32("bike");
  r.boosters = q.textOr("boosters", 64, "");
  r.interAd = q.int32("inter_ad");
  r.meters = q.int32("meters");
  r.remain = q.int32Or("remain", 0);
  r.reviveNum = q.int32("revive_num");
  r.reviveAd = q.int32("revive_ad");
  r.reviveGem = q.int32("revive_gem");
  r.reviveCant = q.int32("revive_cant");
  r.startTimeLocal = q.time("starttimelocal");
  r.endTimeLocal = q.time("endtimelocal");
  r.startTime = q.time("starttime");
  r.endTime = q.time("endtime");
  r.ver = q.textOr("ver", 32, "");
  return r;
}

ApiResponse ReportLevel(const ServerContext& ctx, const ApiRequest& req) {
  LevelRow row = ReadLevel(req.query);
  const int64_t now = ctx.clock.now();
  row.received = FormatWireTime(now);
  // The race is judged from the request and the fixed limits alone, so this is done before a
  // transaction is opened.
  const RaceFacts facts{row.level, row.pass, row.score, row.duration, row.meters,
                        WallSeconds(row.startTimeLocal, row.endTimeLocal)};
  const std::vector<std::string> reasons = CheckRace(facts, ctx.raceLimits);
  row.flag = Join(reasons);

  auto tx = ctx.store.begin();
  const Caller caller = EnterGate(*tx, ctx, req, row.uid, Access::Token);
  // The query has no device field for a race; the device is the one the token belongs to.
  row.device = caller.identity->deviceId;
  if (const auto known = tx->findLevel(row.uid, row.localId)) {
    tx->commit();
    return Ok({{"id_in_server", *known}});
  }
  const auto id = tx->insertLevel(row);
  if (!id) {
    const auto known = tx->findLevel(row.uid, row.localId);
    tx->commit();
    if (!known) throw StoreError("a race row vanished while it was reported");
    return Ok({{"id_in_server", *known}});
  }
  // One reason is enough to keep a race off the board, though its row is stored all the same.
  if (reasons.empty() && CountsForBoard(facts)) {
    const int64_t when = StampOrNow(row.endTime, now);
    // The negated score lets one ascending order serve both kinds of level: where higher is
    // better, 500 becomes -500 and sorts ahead of -400. The day is that of the race's end, not of
    // its upload.
    tx->offerBest({row.level, DayNumber(when), row.uid, row.score,
                   LowerIsBetter(row.level) ? row.score : -row.score, FormatWireTime(when)});
  }
  for (const std::string& reason : reasons) tx->flagPlayer(row.uid, "level", *id, reason, row.received);
  tx->commit();
  if (!reasons.empty())
    spdlog::info("ReportEndpoints.ReportLevel flagged player {} race {}: {}", row.uid, row.localId, row.flag);
  return Ok({{"id_in_server", *id}});
}

}  // namespace

// Keeps a stamp up to 300 ahead of now, to allow for clocks that differ slightly: with now at
// 1000000, 1000300 is kept and 1000301 becomes now. Unreadable, zero and negative stamps become
// now too. Past stamps are kept whatever their age, so late uploads land on their own day.
int64_t StampOrNow(const std::string& stamp, int64_t now) {
  const auto t = ParseWireTime(stamp);
  if (!t || *t <= 0 || *t > now + 300) return now;
  return *t;
}

void AddReportEndpoints(Router& router, const ServerContext& ctx) {
  router.get("/report_booking", [&ctx](const ApiRequest& r) { return ReportBooking(ctx, r); });
  router.get("/report_level", [&ctx](const ApiRequest& r) { return ReportLevel(ctx, r); });
}

}  // namespace vq::server
