// The arithmetic of the single-play modes: the reward table, the time mode's speed limit, the rounding of
// posted finish times and the timer texts. Kept free of scene objects so every rule can be checked alone.
#pragma once
#include <cstdint>
#include <string>

#include "game/config/AchieveConfig.h"
#include "game/config/GameTypes.h"

namespace vq {

/// The catalogue's race modes as plain codes (a race's level code is its mode code), for the int-valued
/// preferences and records.
struct ModeCode {
  static constexpr int CAREER = static_cast<int>(SinglePlayMode::CAREER);
  static constexpr int ENDLESS = static_cast<int>(SinglePlayMode::ENDLESS);
  static constexpr int TIME = static_cast<int>(SinglePlayMode::TIME);
  static constexpr int DISTANCE = static_cast<int>(SinglePlayMode::DISTANCE);
  static constexpr int XPEED = static_cast<int>(SinglePlayMode::XPEED);
  static constexpr int MARATHON = static_cast<int>(SinglePlayMode::MARATHON);
  static constexpr int FREE = static_cast<int>(SinglePlayMode::FREE);
};

/// End kinds, stored as the attempt's pass value.
struct EndKind {
  static constexpr int END_QUIT_EARLY = 0;
  static constexpr int END_CRASH = 1;
  static constexpr int END_FINISH = 2;
};

/// The catalogue's achievement kinds the modes post, as plain codes.
struct ModeAchieve {
  static constexpr int SINGLE_ENDLESS = static_cast<int>(AchieveType::SINGLE_ENDLESS);
  static constexpr int SINGLE_ENDLESS_TOTAL = static_cast<int>(AchieveType::SINGLE_ENDLESS_TOTAL);
  static constexpr int SINGLE_TIME = static_cast<int>(AchieveType::SINGLE_TIME);
  static constexpr int SINGLE_TIME_TOTAL = static_cast<int>(AchieveType::SINGLE_TIME_TOTAL);
  static constexpr int SINGLE_DISTANCE = static_cast<int>(AchieveType::SINGLE_DISTANCE);
  static constexpr int SINGLE_DISTANCE_NUM = static_cast<int>(AchieveType::SINGLE_DISTANCE_NUM);
  static constexpr int SINGLE_MARA = static_cast<int>(AchieveType::SINGLE_MARA);
  static constexpr int SINGLE_MARA_NUM = static_cast<int>(AchieveType::SINGLE_MARA_NUM);
};

/// What the rider did in a race, as the reward reads it.
struct RaceTally {
  float travelled = 0;        // metres, the bike's DistanceTravelled
  float nearMisses = 0;       // sum of near-miss points
  float highSpeedTotal = 0;   // seconds at or above the high-speed mark
  float wrongWayTotal = 0;    // seconds on the oncoming side (opposideDirectionTotal)
};

struct RaceReward {
  int coinRewardDistance = 0;
  int coinRewardNearMiss = 0;
  int coinRewardHighSpeed = 0;
  int coinRewardWrongWay = 0;
  int coinReward = 0;
  int expAdd = 0;
};

/// The mode's enumerator name ("ENDLESS"); the code in decimal for any other.
std::string ModeName(int mode);

/// Coins and experience of a race; the free mode pays at least 100 + 100 and nothing for near misses.
RaceReward ComputeReward(const RaceTally& t, bool freeMode);

/// Speed limit of the time mode (and the rider's high-speed mark) from a bike's top speed in km/h.
float HighSpeedFor(float topSpeed);

/// Whole seconds, rounded up: 125001 ms gives 126.
int64_t CeilSeconds(int64_t ms);
/// Whole minutes, from the rounded-up seconds, rounded up again: 3600001 ms gives 61, 3600000 gives 60.
int64_t CeilMinutes(int64_t ms);

/// The distance and marathon timer: minutes, ":" and the seconds left with two decimals (65.234 s: 1:05.23).
std::string FormatRaceTimer(float seconds);
/// The time mode's countdown with one decimal ("60.0").
std::string FormatCountdown(float seconds);

}  // namespace vq
