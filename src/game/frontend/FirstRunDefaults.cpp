/*
 * Writes the marker and both settings in one call; any marker value other than 3 counts as
 * unwritten.
 */
#include "game/frontend/FirstRunDefaults.h"

#include "platform/services/Prefs.h"

namespace vq::FirstRunDefaults {

bool Apply() {
  if (Prefs::GetInt(FIRST_RUN_KEY, 0) == 3) return false;
  Prefs::SetInt(FIRST_RUN_KEY, 3);
  Prefs::SetInt("Vibrate", 3);
  Prefs::SetFloat("SteerSpeed", STEER_SPEED);
  return true;
}

}  // namespace vq::FirstRunDefaults
