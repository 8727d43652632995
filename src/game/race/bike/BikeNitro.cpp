/*
 * Runs the nitro charge and what it feeds: Step drains or refills powerShift and sets shifting,
 * which raises SpeedLimit and makes WheelieStep pick the shiftingStage that strengthens
 * PushAcceleration.
 */
#include "game/race/bike/BikeNitro.h"

#include "platform/math/Mathf.h"

namespace vq::BikeNitro {
namespace {
constexpr int kAccel = 1;
}

void Step(BikeState& s, const BikeSetting& set, float dt) {
  if (s.shift && s.currentGear >= 2 && s.speed > 60 && s.shifmotor) {
    s.shifting = true;
    // Once empty, the nitro stays locked until powerShift is above 20 again, 8 s of dt at 2.5 a
    // second, so it can't flicker on and off near empty.
    if (s.powerShift == 0) s.shifmotor = false;
    s.powerShift = Mathf::MoveTowards(s.powerShift, 0, dt * (8 - 0.3f * static_cast<float>(s.nitroLvl)));
    s.curTorque = s.powerShift > 0 ? set.shiftPower : set.bikePower;
  } else {
    s.shifting = false;
    if (s.powerShift > 20) s.shifmotor = true;
    s.powerShift = Mathf::MoveTowards(s.powerShift, 100, dt * 2.5f);
    s.curTorque = set.bikePower;
  }
}

float SpeedLimit(const BikeState& s) {
  float limit = s.LimitForwardSpeed;
  // At nitroLvl 10 the factor is 1.1, so a limit of 200 becomes 220.
  if (s.shifting) limit *= 1.05f + 0.005f * static_cast<float>(s.nitroLvl);
  return limit;
}

float PushAcceleration(const BikeState& s) {
  float a = s.AttrValue(kAccel, s.accelLvl) * 0.3f;
  if (s.shiftingStage == 1) a *= 1.05f;
  if (s.shiftingStage == 2) a *= 1.1f;
  return a;
}

void WheelieStep(BikeState& s, const BikeSetting& set, float dt) {
  if (s.shifting) {
    s.Wheelie += set.speedWheelie * dt * 0.2f;
    // Stage 2 begins once the wheelie reaches half its maximum.
    s.shiftingStage = s.Wheelie >= 0.5f * set.maxWheelie ? 2 : 1;
  } else {
    s.Wheelie = Mathf::MoveTowards(s.Wheelie, 0, set.speedWheelie * dt);
    s.shiftingStage = 0;
  }
  s.Wheelie = Mathf::Clamp(s.Wheelie, 0.0f, set.maxWheelie);
}

}  // namespace vq::BikeNitro
