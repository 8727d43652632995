/*
 * Ends a distance race by paying the reward, then storing the finish time in milliseconds as the
 * score before the results are handed over.
 */
#include "game/race/modes/GameSingleDistance.h"

namespace vq {

void GameSingleDistance::EndRace(int star) {
  PayReward(false);
  session()->SetTotalScore(static_cast<float>(finishTimeMs));
  // Other endings post no achievement.
  if (star == EndKind::END_FINISH) {
    session()->PostAchieve(ModeAchieve::SINGLE_DISTANCE, CeilSeconds(finishTimeMs));
    session()->PostAchieve(ModeAchieve::SINGLE_DISTANCE_NUM, 1);
  }
  session()->FinishGameEnd(star, finishTimeMs);
}

}  // namespace vq
