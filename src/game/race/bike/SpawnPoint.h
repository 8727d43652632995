// Where the race's bike starts: builds the chosen bike and the rider on it when the scene is made.
#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class BikeControl;

class SpawnPoint : public Component {
 public:
  /// Colour grading the scene takes from this spawn point, when set.
  struct ColorProfile {
    float R = 1, G = 1, B = 1, Contrast = 1, Exposure = 0, Gamma = 1, Saturation = 1;
  };
  std::optional<ColorProfile> colorProfile;
  Ref<BikeControl> spawned;

  void Awake() override;
  /// Builds the bike of id (or the first registered one when the id has no template) and its rider.
  BikeControl* Spawn(int bikeId, int racerId);
};

}  // namespace vq
