// Distance: cover 10,000 m as fast as possible. The timer counts real time, so a pause does not stop it.
#pragma once
#include "game/race/modes/GameSingleGoal.h"

namespace vq {

class GameSingleDistance : public GameSingleGoal {
 public:
  static constexpr float TOTAL_DISTANCE = 10000.0f;
  GameSingleDistance() : GameSingleGoal(TOTAL_DISTANCE, true) {}
  int HandledMode() const override { return ModeCode::DISTANCE; }

 protected:
  void EndRace(int star) override;
};

}  // namespace vq
