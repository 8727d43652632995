/*
 * Converts the tilt source between text and enum: parsing ignores case but does not trim, so "
 * keys" gives nothing, while naming answers "none" for a value it has no case for.
 */
#include "platform/input/TiltEmulation.h"

#include <algorithm>
#include <cctype>

namespace vq {

std::optional<TiltEmulation> ParseTiltEmulation(const std::string& text) {
  std::string s = text;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (s == "none") return TiltEmulation::None;
  if (s == "keys") return TiltEmulation::Keys;
  if (s == "mouse") return TiltEmulation::Mouse;
  return std::nullopt;
}

const char* TiltEmulationName(TiltEmulation m) {
  switch (m) {
    case TiltEmulation::Keys: return "keys";
    case TiltEmulation::Mouse: return "mouse";
    default: return "none";
  }
}

}  // namespace vq
