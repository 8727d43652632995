// Endless: ride as long as possible; the race ends by giving up after a crash or by the pause menu.
#pragma once
#include "game/race/modes/GameSingleMode.h"

namespace vq {

class GameSingleEndless : public GameSingleMode {
 public:
  int HandledMode() const override { return ModeCode::ENDLESS; }

 protected:
  void OnStart() override;
  void EndRace(int star) override;
};

}  // namespace vq
