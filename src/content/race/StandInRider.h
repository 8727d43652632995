// A rider that holds a steady speed straight down the road: the bike controller's speed and distance
// move as a real bike's would, so the race around it can be driven before the bike is in the scene.
#pragma once
#include "game/race/bike/BikeControl.h"
#include "platform/core/Component.h"

namespace vq::content {

class StandInRider : public Component {
 public:
  float speedKmh = 100;  // km/h, the bike's speed unit (1.5 × units a second)
  float laneX = 0;

  void Update() override;

  /// Makes an object tagged "Player" with a bike controller and this rider at z.
  static StandInRider* Create(float z, float speedKmh);
};

}  // namespace vq::content
