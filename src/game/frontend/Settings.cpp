/*
 * Loads the two switches from stored preferences and writes changes back through coroutines at the
 * end of the frame. On is stored as 3 and off as 0; any other stored value shows as off.
 */
#include "game/frontend/Settings.h"

#include "game/ui/SettingController.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Toggle.h"

namespace vq {

int Settings::getQuality(int idx) {
  if (idx < 0 || idx >= static_cast<int>(qualities.size())) return -1;
  return qualities[static_cast<size_t>(idx)];
}

// Searches from the lowest preset up: level 2 skips 1 and stops at 3, index 1. Level 6 exceeds
// every preset and gets index 2.
int Settings::getQualityIdx(int quality) {
  for (int i = static_cast<int>(qualities.size()) - 1; i >= 0; --i)
    if (qualities[static_cast<size_t>(i)] >= quality) return i;
  return static_cast<int>(qualities.size()) - 1;
}

void Settings::Start() {
  Ref<Settings> self(this);
  if (Toggle* t = Effect.get()) {
    // Set without notifying, so showing the stored state does not count as a change by the player.
    t->SetIsOnWithoutNotify(Prefs::GetInt(EFFECT_KEY, 0) == 3);
    t->onValueChanged.AddListener([self](bool on) {
      if (Settings* s = self.get()) s->StartCoroutine(s->StoreEffect(on));
    });
  }
  if (Toggle* t = camVibrate.get()) {
    t->SetIsOnWithoutNotify(Prefs::GetInt(VIBRATE_KEY, 0) == 3);
    t->onValueChanged.AddListener([self](bool on) {
      if (Settings* s = self.get()) s->StartCoroutine(s->StoreVibrate(on));
    });
  }
}

Routine Settings::StoreEffect(bool on) {
  co_await WaitForEndOfFrame{};
  Prefs::SetInt(EFFECT_KEY, on ? 3 : 0);
  SettingController::ApplyColorGrading();
}

Routine Settings::StoreVibrate(bool on) {
  co_await WaitForEndOfFrame{};
  Prefs::SetInt(VIBRATE_KEY, on ? 3 : 0);
}

}  // namespace vq
