// Settings a new installation starts with, written once: vibration on and the pause menu's steering
// speed at 3.7. "FirstRun" = 3 marks them written, so the player's own choices are never overwritten.
#pragma once

namespace vq::FirstRunDefaults {

inline constexpr const char* FIRST_RUN_KEY = "FirstRun";
inline constexpr float STEER_SPEED = 3.7f;

/// Writes the defaults unless they were written before; true when it wrote them.
bool Apply();

}  // namespace vq::FirstRunDefaults
