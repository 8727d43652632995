/*
 * Turns off traffic spawning and the timer, shows distance in the score's place, and ends without
 * a finish time or achievements.
 */
#include "game/race/modes/GameSingleFree.h"

namespace vq {

void GameSingleFree::OnKept() { session()->SetTrafficSpawnerActive(false); }

void GameSingleFree::OnStart() {
  session()->SetTimerVisible(false);
  session()->UseFreeModeHud();
}

void GameSingleFree::EndRace(int star) {
  PayReward(true);
  session()->FinishGameEnd(star, -1);
}

}  // namespace vq
