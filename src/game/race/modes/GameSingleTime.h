// Time: a 60 s countdown that runs only while the bike is slower than its speed limit; the race ends when
// it reaches 0. A revive gives back at least 20 s.
#pragma once
#include "game/race/modes/GameSingleMode.h"

namespace vq {

class GameSingleTime : public GameSingleMode {
 public:
  int HandledMode() const override { return ModeCode::TIME; }
  /// The speed limit of a bike with this top speed (km/h).
  static float HighSpeed(float topSpeed) { return HighSpeedFor(topSpeed); }

  void InitBike() override;
  void DoRevive() override;

  float countdownTime = 60;
  float speedLimit = 0;

 protected:
  void Tick() override;
  void EndRace(int star) override;
};

}  // namespace vq
