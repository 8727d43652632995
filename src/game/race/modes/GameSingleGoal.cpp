#include "game/race/modes/GameSingleGoal.h"

#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

void GameSingleGoal::HandleGameOver() {
  if (finished) return;  // past the goal a crash can no longer open the revive panel
  GameSingleMode::HandleGameOver();
}

void GameSingleGoal::OnStart() {
  session()->CreateFinishLine(session()->SpawnPointZ() + totalDistance_ * UNITS_PER_GOAL_METRE);
}

void GameSingleGoal::Tick() {
  ModeSession& s = *session();
  if (!s.IsPlaying()) return;
  if (s.RiderDistance() < totalDistance_) {
    timeElapsed += realTimer_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    s.SetTimerText(FormatRaceTimer(timeElapsed));
    return;
  }
  if (finished) return;
  finished = true;
  finishTimeMs = static_cast<int>(timeElapsed * 1000.0f);
  Log::info("{} finished in {} ms", name(), finishTimeMs);
  StartCoroutine(FinishRoutine());
}

Routine GameSingleGoal::FinishRoutine() {
  ModeSession* s = session();
  s->DisableBikeControl();
  s->EnterFinish();
  s->SetTrafficSpawnerActive(false);
  co_await WaitForSecondsRealtime(1.0f);
  if (!session() || ended()) co_return;  // the race was already ended (pause menu exit in that second)
  s->FreezeRiderAndTraffic();
  s->GameEnd(EndKind::END_FINISH);
}

}  // namespace vq
