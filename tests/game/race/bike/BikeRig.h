// A flat physics road and a bike on it, driven at the fixed step with one physics step per frame.
#pragma once
#include <functional>

#include "content/bike/BikeChassis.h"
#include "content/bike/BikeTemplates.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeConfigLink.h"
#include "game/race/bike/BikeControl.h"
#include "support/TestSupport.h"

namespace vq::test {

/// Catalogue values of a small bike at level 1 everywhere: top speed 148, push 5.64, brake 3150.
BikeConfigLink::Values SparrowValues(int level = 1, int nitroLevel = 1);

/// The rig's catalogue: whatever values the test set, for any id.
struct ScriptedCatalogue : BikeCatalogue {
  explicit ScriptedCatalogue(BikeConfigLink::Values v) : values(v) {}
  BikeConfigLink::Values values;
  BikeConfigLink::Values Read(int) const override { return values; }
};

/// The road, a race context whose session manager answers (mode, traffic, in play) without running a
/// race, and the bike the test spawns.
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

  /// The race's traffic direction from now on (a WayDireMode code).
  void SetWayDire(int way) { session->wayDireMode = static_cast<WayDireMode>(way); }

  // Given to the session manager when the bike is spawned.
  int mode = 9901;
  int wayDire = 1;
  ScriptedCatalogue catalogue{SparrowValues()};
  BikeConfigLink::Values& values = catalogue.values;
  RaceContext* race = nullptr;
  GameManager* session = nullptr;
  BikeControl* bike = nullptr;
  GameObject* road = nullptr;
};

}  // namespace vq::test
