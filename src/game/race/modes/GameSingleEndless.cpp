/*
 * Runs without a timer, passes -1 where a finish time would go, and posts the score, cut to whole
 * points, to two achievements.
 */
#include "game/race/modes/GameSingleEndless.h"

namespace vq {

void GameSingleEndless::OnStart() { session()->SetTimerVisible(false); }

void GameSingleEndless::EndRace(int star) {
  PayReward(false);
  session()->FinishGameEnd(star, -1);
  const auto score = static_cast<int64_t>(session()->TotalScore());
  session()->PostAchieve(ModeAchieve::SINGLE_ENDLESS, score);
  session()->PostAchieve(ModeAchieve::SINGLE_ENDLESS_TOTAL, score);
}

}  // namespace vq
