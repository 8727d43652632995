/*
 * Turns race figures into coins, experience, speed limits, rounded times and timer texts. The
 * functions keep no state, so a result depends on the arguments alone.
 */
#include "game/race/modes/ModeRules.h"

#include <algorithm>
#include <cstdio>

namespace vq {

namespace {
// Truncation toward zero, as the reward parts are paid; products stay in single precision like the
// catalogue's numbers.
int Trunc(float v) { return static_cast<int>(v); }
}  // namespace

std::string ModeName(int mode) {
  switch (mode) {
    case ModeCode::CAREER: return "CAREER";
    case ModeCode::ENDLESS: return "ENDLESS";
    case ModeCode::TIME: return "TIME";
    case ModeCode::DISTANCE: return "DISTANCE";
    case ModeCode::XPEED: return "XPEED";
    case ModeCode::MARATHON: return "MARATHON";
    case ModeCode::FREE: return "FREE";
    default: return std::to_string(mode);
  }
}

RaceReward ComputeReward(const RaceTally& t, bool freeMode) {
  RaceReward r;
  if (freeMode) {
    // The floor applies before truncation: 5000 m would give 50 and pays 100, while 20050 m pays
    // 200.
    r.coinRewardDistance = Trunc(std::max(100.0f, t.travelled * 0.01f));
    r.coinRewardNearMiss = 0;
    r.coinRewardHighSpeed = Trunc(std::max(100.0f, t.highSpeedTotal * 0.1f));
    r.coinRewardWrongWay = 0;
  } else {
    // Each part loses its fraction before the sum, so parts of 1.9 and 1.9 pay 2 coins, not 3.
    // 12345 m gives 246.9 and pays 246.
    r.coinRewardDistance = Trunc(t.travelled * 0.02f);
    r.coinRewardNearMiss = Trunc(t.nearMisses * 0.01f);
    r.coinRewardHighSpeed = Trunc(t.highSpeedTotal * 0.5f);
    r.coinRewardWrongWay = Trunc(t.wrongWayTotal * 0.01f);
  }
  r.coinReward = r.coinRewardDistance + r.coinRewardNearMiss + r.coinRewardHighSpeed + r.coinRewardWrongWay;
  // Taken from the already truncated total: 246 coins give 127.92, so 127 experience.
  r.expAdd = Trunc(static_cast<float>(r.coinReward) * 0.52f);
  return r;
}

float HighSpeedFor(float topSpeed) {
  if (topSpeed < 150.0f) return topSpeed - 10.0f;
  // Both branches meet at 150, which gives 140; above that the limit rises more slowly, so 200
  // gives 170.
  return 140.0f + 0.6f * (topSpeed - 150.0f);
}

int64_t CeilSeconds(int64_t ms) {
  int64_t s = ms / 1000;
  if (ms % 1000 != 0) ++s;
  return s;
}

int64_t CeilMinutes(int64_t ms) {
  // Rounding twice lets one extra millisecond add a minute: 60001 ms becomes 61 s and then 2
  // minutes.
  int64_t s = CeilSeconds(ms);
  int64_t m = s / 60;
  if (s % 60 != 0) ++m;
  return m;
}

// Zero and negative times read 0:00.00. The small addend makes up for floats stored just under
// their decimal value: 0.29 would otherwise truncate to 28 hundredths.
std::string FormatRaceTimer(float seconds) {
  // Whole hundredths, so the seconds never read "60.00" just before the minute turns.
  const int64_t centis = seconds > 0 ? static_cast<int64_t>(static_cast<double>(seconds) * 100.0 + 1e-3) : 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", static_cast<long long>(centis / 6000),
                static_cast<long long>(centis % 6000 / 100), static_cast<long long>(centis % 100));
  return buf;
}

std::string FormatCountdown(float seconds) {
  char buf[32];
  // Rounds to the nearest tenth, so 0.04 s already reads 0.0 while time is still left.
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(seconds));
  return buf;
}

}  // namespace vq
