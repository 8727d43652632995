#include "endpoints/RankEndpoints.h"

#include <algorithm>
#include <unordered_set>

#include "domain/WireTime.h"
#include "endpoints/Gate.h"
#include "http/ApiError.h"

namespace vq::server {

using nlohmann::json;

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
  const int64_t fromDay = DayNumber(ctx.clock.now()) - (days - 1);
  const int size = ctx.config.rankSize;

  auto tx = ctx.store.begin();
  EnterGate(*tx, ctx, req, uid, Access::Open);
  // A player has at most one row a day, so size × days rows always hold the best of `size` players.
  const std::vector<RankEntry> rows = tx->boardRows(level, fromDay, size * days);
  tx->commit();

  json ranks = json::array();
  std::unordered_set<int64_t> seen;
  for (const RankEntry& e : rows) {
    if (!seen.insert(e.uid).second) continue;
    ranks.push_back({{"uid", e.uid},
                     {"uname", e.uname},
                     {"avatar", e.avatar},
                     {"exp", e.exp},
                     {"score", e.score},
                     {"time", e.time}});
    if (static_cast<int>(ranks.size()) == size) break;
  }
  return Ok({{"ranks", std::move(ranks)}});
}

}  // namespace

void AddRankEndpoints(Router& router, const ServerContext& ctx) {
  router.get("/queryrank", [&ctx](const ApiRequest& r) { return QueryRank(ctx, r); });
}

}  // namespace vq::server
