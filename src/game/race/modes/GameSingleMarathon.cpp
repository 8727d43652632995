#include "game/race/modes/GameSingleMarathon.h"

namespace vq {

void GameSingleMarathon::EndRace(int star) {
  PayReward(false);
  session()->SetTotalScore(static_cast<float>(finishTimeMs));
  if (star == EndKind::END_FINISH) {
    session()->PostAchieve(ModeAchieve::SINGLE_MARA, CeilMinutes(finishTimeMs));
    session()->PostAchieve(ModeAchieve::SINGLE_MARA_NUM, 1);
  }
  // The session manager then stores its own race clock as the duration.
  session()->FinishGameEnd(star, -1);
}

}  // namespace vq
