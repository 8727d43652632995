/*
 * Works only on the state passed in: both shifts store the earliest time of the next change in
 * shiftDelay, while Automatic just advises and leaves the shifting to its caller.
 */
#include "game/race/bike/BikeGearbox.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace vq::BikeGearbox {

bool ShiftUp(BikeState& s, const BikeSetting& set, float now) {
  if (now < s.shiftDelay) return false;
  if (s.currentGear >= static_cast<int>(set.gears.size()) - 1) return false;
  if (set.automaticGear || s.currentGear != 0) {
    ++s.currentGear;
  } else if (s.NeutralGear) {
    s.NeutralGear = false;
    s.currentGear = 1;
  } else {
    // In a manual gearbox neutral is gear 0 with NeutralGear set, so getting from gear 0 to gear 1
    // takes two shifts.
    s.NeutralGear = true;
  }
  s.shiftTime = 1;
  s.shiftDelay = now + 1.0f;
  return true;
}

bool ShiftDown(BikeState& s, const BikeSetting& set, float now) {
  if (now < s.shiftDelay) return false;
  if (s.currentGear <= 0 && !s.NeutralGear) return false;
  if (set.automaticGear) {
    --s.currentGear;
  } else if (s.currentGear == 0) {
    s.NeutralGear = false;
  } else if (s.currentGear >= 2) {
    --s.currentGear;
  } else if (!s.NeutralGear) {
    s.NeutralGear = true;
    s.currentGear = 0;
  }
  s.shiftTime = 2;
  s.shiftDelay = now + 0.1f;
  return true;
}

Choice Automatic(const BikeState& s, const BikeSetting& set) {
  if (s.motorRPM > set.shiftUpRPM && s.accel > 0 && s.speed > 10 && !s.isBrake) return Choice::Up;
  if (s.motorRPM < set.shiftDownRPM && s.currentGear >= 2) return Choice::Down;
  return Choice::Hold;
}

float NextMotorRPM(float rpm, float wheelRpm, float ratio) {
  // From 3000 rpm, a wheel at 500 rpm and a ratio of 8 give 2400 + 800 = 3200; the absolute value
  // lets a negative ratio work too.
  rpm = 0.8f * rpm + 0.2f * std::fabs(wheelRpm * ratio);
  return rpm > 5500 ? 5200.0f : rpm;
}

float Torque(const BikeState& s, float ratio) {
  // With a step of 250, 2600 rpm reads entry 10, 0.8; the clamp holds higher speeds on the last
  // entry.
  const int idx = Mathf::Clamp(static_cast<int>(s.motorRPM / s.efficiencyTableStep), 0, 21);
  return s.curTorque * ratio * efficiencyTable[static_cast<size_t>(idx)];
}

}  // namespace vq::BikeGearbox
