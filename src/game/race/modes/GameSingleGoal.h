// Shared rules of the distance and marathon races: a finish line totalDistance metres ahead, the mode's
// own timer, and once the rider passes the goal a finish that freezes the race and ends it 1 s later.
#pragma once
#include "game/race/modes/GameSingleMode.h"
#include "platform/core/Routine.h"

namespace vq {

class GameSingleGoal : public GameSingleMode {
 public:
  /// World units per metre of goal distance: the finish line stands totalDistance × 2.4 units ahead.
  static constexpr float UNITS_PER_GOAL_METRE = 2.4f;

  void HandleGameOver() override;

  float totalDistance() const { return totalDistance_; }
  float timeElapsed = 0;
  bool finished = false;
  int finishTimeMs = -1;

 protected:
  /// realTimer: the timer adds real frame time and so keeps running while the game is paused.
  GameSingleGoal(float totalDistance, bool realTimer) : totalDistance_(totalDistance), realTimer_(realTimer) {}

  void OnStart() override;
  void Tick() override;

 private:
  Routine FinishRoutine();

  float totalDistance_;
  bool realTimer_;
};

}  // namespace vq
