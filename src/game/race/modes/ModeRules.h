// The arithmetic of the single-play modes: the reward table, the time mode's speed limit, the rounding of
// posted finish times and the timer texts. Kept free of scene objects so every rule can be checked alone.
#pragma once
#include <cstdint>
#include <string>

namespace vq {

/// Race mode codes; a race's level code is its mode code.
struct ModeCode {
  static constexpr int CAREER = 99;
  static constexpr int ENDLESS = 9901;
  static constexpr int TIME = 9902;
  static constexpr int DISTANCE = 9903;
  static constexpr int XPEED = 9904;
  static constexpr int MARATHON = 9905;
  static constexpr int FREE = 9908;
};

/// End kinds, stored as the attempt's pass value.
struct EndKind {
  static constexpr int END_QUIT_EARLY = 0;
  static constexpr int END_CRASH = 1;
  static constexpr int END_FINISH = 2;
};

/// Achievement kinds the modes post.
struct ModeAchieve {
  static constexpr int SINGLE_ENDLESS = 101;
  static constexpr int SINGLE_ENDLESS_TOTAL = 102;
  static constexpr int SINGLE_TIME = 111;
  static constexpr int SINGLE_TIME_TOTAL = 112;
  static constexpr int SINGLE_DISTANCE = 121;
  static constexpr int SINGLE_DISTANCE_NUM = 122;
  static constexpr int SINGLE_MARA = 131;
  static constexpr int SINGLE_MARA_NUM = 132;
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
