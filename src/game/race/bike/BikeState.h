// What the bike is doing, with the fields named as the game names them: its input, drivetrain, nitro,
// attitude, the race figures and the immunity after a revive. A plain struct, so the driving units
// (gearbox, nitro) work on it without a scene; the bike controller carries it as its own fields.
#pragma once
#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vq {

struct BikeState {
  // Catalogue.
  std::array<float, 6> attrInit{};  // indexed by upgrade kind
  std::array<float, 6> attrAdd{};
  int speedLvl = 0, accelLvl = 0, brakeLvl = 0, handleLvl = 0, nitroLvl = 0;

  // Input, written by the input system each frame.
  float steerAmount = 0;
  bool isThrottle = false;
  bool isBrake = false;
  bool shift = false;

  // Drivetrain.
  float speed = 0;  // km/h: 1.5 × the body's speed in units per second
  float accel = 0;
  int currentGear = 0;
  bool NeutralGear = true;
  float motorRPM = 0, wantedRPM = 0;
  float curTorque = 100;
  float efficiencyTableStep = 250;
  float shiftDelay = 0;
  float shiftTime = 0;
  bool Backward = false;
  float slip = 0;
  float w_rotate = 0;
  float minSpeed = 30;
  float LimitForwardSpeed = 220;

  // Nitro.
  float powerShift = 10;
  bool shifmotor = false;
  bool shifting = false;
  int shiftingStage = 0;

  // Attitude.
  float steer = 0;
  float steer2 = 0, MotorRotation = 0, flipRotate = 0, Wheelie = 0;
  Quaternion deltaRotation1, deltaRotation2;
  bool grounded = true;

  // Engine sound.
  float Pitch = 0, PitchDelay = 0;

  // Race.
  bool activeControl = false;
  float distanceTravelled = 0;  // metres along the road
  Vector3 lastPosition;

  // Immunity after a revive.
  float immuneCd = 0;
  float immuneInvisibleCd = 0;
  bool immuneInvisible = true;

  /// Per-level attribute value of the bound catalogue bike, by upgrade kind (1..5).
  float AttrValue(int kind, int level) const {
    return attrInit[static_cast<size_t>(kind)] + attrAdd[static_cast<size_t>(kind)] * static_cast<float>(level);
  }
};

}  // namespace vq
