// The look of a crash, worked out apart from the scene: the rider thrown off and tumbling over the road
// until he lies still, the bike falling on its side and sliding to a stop, sparking while it scrapes.
// Pure motion from the moment of impact; the race's own freeze and timing are not its business.
#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vq {

class CrashTumble {
 public:
  struct Body {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 velocity;  // world units a second
    Vector3 spin;      // degrees a second about the world axes
    bool resting = false;
  };

  /// Gravity of the fall, world units a second squared (the world is 2.4 units a metre).
  static constexpr float kGravity = 9.81f * 2.4f;
  /// Height of the road the bodies land on.
  float groundY = 0;
  /// How far above the road the rider's origin stays when lying (about half his thickness).
  float riderRestHeight = 0.25f;
  /// The rider lands within this distance of the road's centre line (inside the rails).
  float lateralLimit = 14.5f;

  /// Starts from the impact: the bike where it is, moving at velocity; the rider where he sits. side
  /// (−1 left, +1 right) is where the bike falls and the rider is thrown.
  void Begin(Vector3 bikePosition, Quaternion bikeRotation, Vector3 velocity, Vector3 riderPosition,
             Quaternion riderRotation, float side);
  /// Advances both bodies by dt seconds of game time.
  void Step(float dt);
  /// The bike has slid into something and stops where it is.
  void StopBike() { bike_.velocity = Vector3::zero(); }

  const Body& rider() const { return rider_; }
  const Body& bike() const { return bike_; }
  /// The bike scrapes along the road fast enough to throw sparks.
  bool sparking() const { return started_ && !bike_.resting && bike_.velocity.magnitude() > 3; }
  bool started() const { return started_; }
  /// Seconds since Begin.
  float elapsed() const { return elapsed_; }

 private:
  void StepRider(float dt);
  void StepBike(float dt);
  Body rider_, bike_;
  Quaternion bikeStart_ = Quaternion::identity();
  float side_ = 1;
  float elapsed_ = 0;
  bool started_ = false;
};

}  // namespace vq
