/*
 * Answers a player's token-checked request with both reward tables and the standing that StateOn
 * works out from the latest booked claim and today's day number. No claim is recorded here;
 * ReportBooking does that.
 */
#include "endpoints/LoginRewardEndpoints.h"

#include "domain/LoginRewardRules.h"
#include "domain/WireTime.h"
#include "endpoints/Gate.h"

namespace vq::server {

void AddLoginRewardEndpoints(Router& router, const ServerContext& ctx) {
  // Built once: the table does not change while the server runs.
  const auto rewards = std::make_shared<const nlohmann::json>(RewardListsToJson(ctx.config.loginRewards));
  const auto bonus = std::make_shared<const nlohmann::json>(RewardListsToJson(ctx.config.streakBonus));
  // The shared pointers are copied into the handler and keep the tables alive, but ctx is held by
  // reference and must outlive the router's use.
  router.get("/loginreward", [&ctx, rewards, bonus](const ApiRequest& req) {
    const int64_t uid = req.query.integer("uid", 1);
    const int64_t today = DayNumber(ctx.clock.now());
    auto tx = ctx.store.begin();
    EnterGate(*tx, ctx, req, uid, Access::Token);
    const RewardState s = StateOn(tx->latestClaim(uid), today);
    tx->commit();
    return Ok({{"rewards", *rewards},
               {"streak_bonus", *bonus},
               {"day", s.day},
               {"streak", s.streak},
               {"claimed_today", s.claimedToday}});
  });
}

}  // namespace vq::server
