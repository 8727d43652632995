#include "game/race/hud/HudFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vq {

namespace {
std::string Fixed(double value, int decimals) {
  decimals = std::max(0, decimals);
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0.00"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}
}  // namespace

std::string FormatF(double value, int decimals) { return Fixed(value, decimals); }

std::string FormatN(double value, int decimals) {
  const std::string s = Fixed(value, decimals);
  const size_t start = (s[0] == '-') ? 1 : 0;
  size_t dot = s.find('.');
  if (dot == std::string::npos) dot = s.size();
  std::string out = s.substr(0, start);
  for (size_t i = start; i < dot; ++i) {
    if (i > start && (dot - i) % 3 == 0) out += ',';
    out += s[i];
  }
  out += s.substr(dot);
  return out;
}

std::string FormatDistanceKm(float metres) {
  const double km = static_cast<double>(metres) * 0.001;
  return FormatN(km, metres < 100000.0f ? 2 : 1);
}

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
