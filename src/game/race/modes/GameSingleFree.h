// Free ride: no traffic, no goal; pays at least 100 coins for distance and 100 for speed.
#pragma once
#include "game/race/modes/GameSingleMode.h"

namespace vq {

class GameSingleFree : public GameSingleMode {
 public:
  int HandledMode() const override { return ModeCode::FREE; }

 protected:
  void OnKept() override;
  void OnStart() override;
  void EndRace(int star) override;
};

}  // namespace vq
