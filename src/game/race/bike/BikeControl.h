// The player's motorbike: a rigid body on two wheel colliders, its settings and its driving state.
// The race session reads speed and distance and calls InitBikeId and Revive.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class BikeControl : public Component {
 public:
  /// Binds the bike to catalogue record cfgId and applies its upgrade levels.
  void InitBikeId(int cfgId);
  /// Starts the bike moving forward at 1.25 × minSpeed km/h in gear 1.
  void InitSpeed();
  /// Puts the bike back on the road after a crash: x = 0, 10 units ahead, 40 km/h, 5 s of immunity.
  void Revive();

  int CfgId() const { return cfgId_; }
  float MaxSpeed() const { return LimitForwardSpeed; }
  float DistanceTravelled() const { return distanceTravelled; }
  float ImmuneCd() const { return immuneCd; }

  // Input, written by the input system each frame.
  float steerAmount = 0;
  bool isThrottle = false;
  bool isBrake = false;
  bool shift = false;

  float speed = 0;              // km/h: 1.5 × the body's speed in units per second
  float LimitForwardSpeed = 220;
  float minSpeed = 30;
  bool activeControl = false;
  float distanceTravelled = 0;  // metres along the road
  float immuneCd = 0;

 private:
  int cfgId_ = 0;
};

}  // namespace vq
