// The race screen's number texts and the small rules behind what it shows: grouped and fixed decimals,
// the distance in kilometres, the gear letter and its colour, the tachometer needle, the nitro button.
#pragma once
#include <cstdint>
#include <string>

#include "platform/math/Color.h"

namespace vq {

/// Digit grouping with this many decimals ("n2": 12,345.68; "N0": 1,234,567).
std::string FormatN(double value, int decimals);
/// Fixed decimals without grouping ("F1": 59.3).
std::string FormatF(double value, int decimals);

/// A score as whole points; a score below zero (a goal race left before its goal stores −1) shows as
/// a dash, since it is no score a player made.
std::string FormatScore(double score);
inline constexpr const char* NO_SCORE = "\u2014";

/// Travelled metres as kilometres: two decimals below 100,000 m, one from there on.
std::string FormatDistanceKm(float metres);

struct GearDisplay {
  std::string text;
  Color color;
};
inline const Color GEAR_FORWARD = Color::green();
inline const Color GEAR_REVERSE = Color::red();
inline const Color GEAR_NEUTRAL = Color::white();
/// Gear letter and colour for an automatic or manual gearbox.
GearDisplay GearFor(bool automaticGear, bool neutralGear, int currentGear, float speed);

/// Needle angle from the engine's revolutions; the needle is turned to minus this about the screen axis.
float TachometerAngle(float motorRPM);
/// The nitro button takes presses only above 60 km/h with more than 36 % charge.
bool NitroUsable(float speed, float powerShift);

}  // namespace vq
