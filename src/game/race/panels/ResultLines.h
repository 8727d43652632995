// The result panel's figures as text, and whether it offers to double the coins.
#pragma once
#include <string>

#include "game/race/modes/ModeRules.h"

namespace vq {

struct ResultLines {
  std::string totalScore, totalDistance, totalNearMiss, totalOverspeed, totalOppositeDirection;
  /// How many near misses scored the points of totalNearMiss.
  std::string nearMissCount;
  std::string totalDistanceMoney, totalNearMissMoney, totalOverspeedMoney, totalOppositeDirectionMoney;
  std::string totalMoney, expAdd;
};

/// distance in metres, nearMisses in points (scored by nearMissCount of them), highSpeedTotal and
/// wrongWayTotal in seconds. A score below zero (a goal race left early) reads as a dash.
ResultLines BuildResultLines(float score, float distance, float nearMisses, int nearMissCount, float highSpeedTotal,
                             float wrongWayTotal, const RaceReward& reward);

/// The double-reward button is offered for 1 to 1499 coins.
constexpr bool DoubleRewardOffered(int coinReward) { return coinReward >= 1 && coinReward <= 1499; }

}  // namespace vq
