// A rider that holds a steady speed straight down its lane: it moves a bike controller without a
// body or wheels, so speed and distance read as a real bike's would (and stop when the race stops).
#pragma once
#include "game/race/bike/BikeControl.h"
#include "platform/core/Component.h"

namespace vq {
class RaceContext;
}

namespace vq::content {

class StandInRider : public Component {
 public:
  float speedKmh = 100;  // km/h, the bike's speed unit (1.5 × units a second)
  float laneX = 0;

  void Awake() override;
  void Update() override;

  /// Makes an object tagged "Player" with a bike controller and this rider at z.
  static StandInRider* Create(float z, float speedKmh);

 private:
  Ref<RaceContext> race_;
};

}  // namespace vq::content
