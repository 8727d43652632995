// Marathon: cover 42,190 m. The timer counts game time, so it stops while the game is paused.
#pragma once
#include "game/race/modes/GameSingleGoal.h"

namespace vq {

class GameSingleMarathon : public GameSingleGoal {
 public:
  static constexpr float TOTAL_DISTANCE = 42190.0f;
  GameSingleMarathon() : GameSingleGoal(TOTAL_DISTANCE, false) {}
  int HandledMode() const override { return ModeCode::MARATHON; }

 protected:
  void EndRace(int star) override;
};

}  // namespace vq
