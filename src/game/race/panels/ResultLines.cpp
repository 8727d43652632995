/*
 * Converts the race figures and the computed reward into the texts the result panel shows.
 */
#include "game/race/panels/ResultLines.h"

#include "game/race/hud/HudFormat.h"

namespace vq {

ResultLines BuildResultLines(float score, float distance, float nearMisses, int nearMissCount, float highSpeedTotal,
                             float wrongWayTotal, const RaceReward& reward) {
  ResultLines l;
  // The sign is tested before the cast, so -0.5 gives the dash and not 0; 12.9 is shown as 12.
  l.totalScore = score < 0 ? std::string(NO_SCORE) : FormatF(static_cast<int>(score), 0);
  l.nearMissCount = std::to_string(nearMissCount);
  // The cast drops the fraction first: 1234.9 m is formatted as 1234.
  l.totalDistance = FormatF(static_cast<int>(distance), 1);
  l.totalNearMiss = FormatF(nearMisses, 0);
  l.totalOverspeed = FormatF(highSpeedTotal, 1);
  l.totalOppositeDirection = FormatF(wrongWayTotal, 1);
  l.totalDistanceMoney = FormatF(reward.coinRewardDistance, 0);
  l.totalNearMissMoney = FormatF(reward.coinRewardNearMiss, 0);
  l.totalOverspeedMoney = FormatF(reward.coinRewardHighSpeed, 0);
  l.totalOppositeDirectionMoney = FormatF(reward.coinRewardWrongWay, 0);
  l.totalMoney = FormatF(reward.coinReward, 0);
  l.expAdd = "+" + std::to_string(reward.expAdd);
  return l;
}

}  // namespace vq
