// A flat physics road and a bike on it, driven at the fixed step with one physics step per frame.
#pragma once
#include <functional>

#include "content/bike/BikeChassis.h"
#include "content/bike/BikeTemplates.h"
#include "game/race/bike/BikeConfigLink.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/RaceLink.h"
#include "support/TestSupport.h"

namespace vq::test {

/// Catalogue values of a small bike at level 1 everywhere: top speed 148, push 5.64, brake 3150.
BikeConfigLink::Values SparrowValues(int level = 1, int nitroLevel = 1);

class BikeRig : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Builds the bare chassis (or the full catalogue template when full) at the start line.
  BikeControl* SpawnBike(bool full = false, BikeDesign design = {});
  /// Runs frames of one fixed step each.
  void Steps(int n);
  void Seconds(float s) { Steps(static_cast<int>(s / 0.02f + 0.5f)); }
  void SetSpeed(float kmh);

  int mode = 9901;
  int wayDire = 1;
  bool playing = true;
  BikeConfigLink::Values values = SparrowValues();
  BikeControl* bike = nullptr;
  GameObject* road = nullptr;
};

}  // namespace vq::test
