/*
 * Runs the time mode's countdown. InitBike derives the speed limit from the bike's top speed, Tick
 * spends time while the bike is below it, and EndRace pays the reward and posts the score.
 */
#include "game/race/modes/GameSingleTime.h"

#include "platform/core/Time.h"

namespace vq {

namespace {
constexpr float REVIVE_FLOOR = 20;
const Color TIMER_SLOW = Color::red();
const Color TIMER_FAST = Color::green();
}  // namespace

void GameSingleTime::InitBike() {
  if (!session()) return;
  speedLimit = HighSpeed(session()->BikeTopSpeed());
  session()->SetTimerText(FormatCountdown(countdownTime));
  session()->SetLowSpeedTarget(speedLimit);
}

void GameSingleTime::DoRevive() {
  // Raises the time but never lowers it: 5 s becomes 20 s, 35 s stays 35 s.
  if (countdownTime < REVIVE_FLOOR) countdownTime = REVIVE_FLOOR;
  GameSingleMode::DoRevive();
}

void GameSingleTime::Tick() {
  ModeSession& s = *session();
  // Strictly below: riding exactly at the limit stops the countdown.
  const bool slow = speedLimit > s.BikeSpeed();
  if (s.IsPlaying() && slow) {
    countdownTime -= Time::deltaTime();
    if (countdownTime <= 0) {
      // Clamped so that the text written below reads 0.0 and not a negative time.
      countdownTime = 0;
      s.GameEnd(EndKind::END_FINISH);
    }
  }
  if (slow) {
    s.SetTimerColor(TIMER_SLOW);
    s.SetTimerText(FormatCountdown(countdownTime));
    s.SetLowSpeedWarning(true);
  } else {
    s.SetTimerColor(TIMER_FAST);
    s.SetLowSpeedWarning(false);
  }
}

void GameSingleTime::EndRace(int star) {
  PayReward(false);
  session()->FinishGameEnd(star, -1);
  const auto score = static_cast<int64_t>(session()->TotalScore());
  session()->PostAchieve(ModeAchieve::SINGLE_TIME, score);
  session()->PostAchieve(ModeAchieve::SINGLE_TIME_TOTAL, score);
}

}  // namespace vq
