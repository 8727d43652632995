// Where the accelerometer reading comes from on a machine without one.
#pragma once
#include <optional>
#include <string>

namespace vq {

enum class TiltEmulation {
  None,   // the device's sensor (or what a script feeds in); zero when there is neither
  Keys,   // the left and right arrows tilt the "phone" smoothly to about 0.3 g and back
  Mouse,  // the pointer's horizontal place on the window is the tilt: the edges are 0.4 g
};

/// "none", "keys" or "mouse" (any case); nothing for any other text.
std::optional<TiltEmulation> ParseTiltEmulation(const std::string& text);
const char* TiltEmulationName(TiltEmulation m);

}  // namespace vq
