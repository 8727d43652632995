/*
 * Holds the display rules of the race screen as functions without state, so the same inputs give
 * the same text, colour or angle.
 */
#include "game/race/hud/HudFormat.h"

#include <algorithm>

#include "platform/ui/NumberFormat.h"

namespace vq {

std::string FormatF(double value, int decimals) {
  // The clamp keeps the precision to one digit: 1 gives "F1", and 12 is cut to "F9".
  return NumberFormat::ToString(value, "F" + std::to_string(std::clamp(decimals, 0, 9)));
}

std::string FormatN(double value, int decimals) {
  return NumberFormat::ToString(value, "N" + std::to_string(std::clamp(decimals, 0, 9)));
}

std::string FormatScore(double score) {
  // The cast drops the fraction, so 1234.9 shows as 1234.
  return score < 0 ? std::string(NO_SCORE) : std::to_string(static_cast<int64_t>(score));
}

std::string FormatDistanceKm(float metres) {
  const double km = static_cast<double>(metres) * 0.001;
  return FormatN(km, metres < 100000.0f ? 2 : 1);
}

// An automatic gearbox shows neutral at a speed of 1 or less whatever the gear; a manual one
// ignores speed and lets the neutral flag win over the gear.
GearDisplay GearFor(bool automaticGear, bool neutralGear, int currentGear, float speed) {
  if (automaticGear) {
    if (currentGear > 0 && speed > 1) return {std::to_string(currentGear), GEAR_FORWARD};
    if (speed > 1) return {"R", GEAR_REVERSE};
    return {"N", GEAR_NEUTRAL};
  }
  if (neutralGear) return {"N", GEAR_NEUTRAL};
  if (currentGear != 0) return {std::to_string(currentGear), GEAR_FORWARD};
  return {"R", GEAR_REVERSE};
}

float TachometerAngle(float motorRPM) { return std::clamp(motorRPM / 20.0f - 175.0f, -180.0f, 90.0f); }

bool NitroUsable(float speed, float powerShift) { return speed > 60 && powerShift > 36; }

}  // namespace vq
