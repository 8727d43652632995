// The result panel's figures as text, and whether it offers to double the coins.
#pragma once
#include <string>

#include "game/race/modes/ModeRules.h"

namespace vq {

struct ResultLines {
  std::string totalScore, totalDistance, totalNearMiss, totalOverspeed, totalOppositeDirection;
  std::string totalDistanceMoney, totalNearMissMoney, totalOverspeedMoney, totalOppositeDirectionMoney;
  std::string totalMoney, expAdd;
};

/// distance in metres, nearMisses in points, highSpeedTotal and wrongWayTotal in seconds.
ResultLines BuildResultLines(float score, float distance, float nearMisses, float highSpeedTotal,
                             float wrongWayTotal, const RaceReward& reward);

/// The double-reward button is offered for 1 to 1499 coins.
constexpr bool DoubleRewardOffered(int coinReward) { return coinReward >= 1 && coinReward <= 1499; }

}  // namespace vq
