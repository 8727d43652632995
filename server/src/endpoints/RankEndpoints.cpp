#include "endpoints/RankEndpoints.h"

#include <algorithm>
#include <unordered_set>

#include "domain/WireTime.h"
#include "endpoints/Gate.h"
#include "http/ApiError.h"
#include "http/JsonText.h"

namespace vq::server {

namespace {

std::string PeriodList(const std::vector<int>& periods) {
  std::string out;
  for (int p : periods) out += (out.empty() ? "" : ", ") + std::to_string(p);
  return out;
}

ApiResponse QueryRank(const ServerContext& ctx, const ApiRequest& req) {
  const int64_t uid = req.query.integer("uid", 0);
  const int level = req.query.int32("l");
  const int days = req.query.int32("day");
  const auto& periods = ctx.config.rankPeriods;
  if (std::find(periods.begin(), periods.end(), days) == periods.end())
    throw BadRequest("bad_value", "\"day\" must be one of " + PeriodList(periods));
  // A period of n days is today and the n - 1 server days before it.
  const int64_t today = DayNumber(ctx.clock.now());
  const int64_t fromDay = today - (days - 1);
  const int size = ctx.config.rankSize;
  // "verified=1": only the bests the server re-rode from their replays and found as reported.
  const bool verifiedOnly = req.query.int32Or("verified", 0, 0, 1) == 1;

  // A board reply is a hundred rows; it is written out directly rather than built as a tree.
  std::string out = "{\"ret\":0,\"ranks\":[";
  out.reserve(96 * static_cast<size_t>(size) + 32);
  std::unordered_set<int64_t> seen;
  int count = 0;
  auto tx = ctx.store.begin();
  EnterGate(*tx, ctx, req, uid, Access::Open);
  // A player has at most one row a day, so the best `size` rows of each day hold the best `size` players.
  tx->boardRows(level, fromDay, today, size, verifiedOnly, [&](const RankEntry& e) {
    if (!seen.insert(e.uid).second) return true;
    if (count++) out += ',';
    out += "{\"uid\":" + std::to_string(e.uid) + ",\"uname\":";
    AppendJsonString(out, e.uname);
    out += ",\"avatar\":" + std::to_string(e.avatar) + ",\"exp\":" + std::to_string(e.exp) +
           ",\"score\":" + std::to_string(e.score) + ",\"time\":";
    AppendJsonString(out, e.time);
    out += e.verified ? ",\"verified\":true}" : ",\"verified\":false}";
    return count < size;
  });
  tx->commit();
  out += "]}";
  ApiResponse reply;
  reply.text = std::move(out);
  return reply;
}

}  // namespace

void AddRankEndpoints(Router& router, const ServerContext& ctx) {
  router.get("/queryrank", [&ctx](const ApiRequest& r) { return QueryRank(ctx, r); });
}

}  // namespace vq::server
