/*
 * Holds a race still while its menu is open and edits the steering settings. Update turns a back
 * press into Pause, Resume restarts time and sound, and Exit reports the race as left early. A
 * changed setting goes both to the stored preferences and through a hook to the running game.
 */
#include "game/race/panels/PauseMenu.h"

#include <cstdio>

#include "game/race/modes/ModeRules.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Prefs.h"

namespace vq {

namespace {
template <class F, class... A>
void Call(const F& f, A&&... a) {
  // An empty hook is skipped, so callers need no check of their own.
  if (f) f(std::forward<A>(a)...);
}
}  // namespace

std::string DefaultNumberText(float v) {
  char buf[32];
  // Six significant digits without trailing zeros: 0.1f reads 0.1, and 1000000 reads 1e+06.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

void PauseMenu::Start() {
  const float steer = Prefs::GetFloat(STEER_SPEED_KEY, 0);
  Call(hooks.setSteerSlider, steer);
  Call(hooks.setSteerValueText, DefaultNumberText(steer));
  Call(hooks.showKeyboardToggle, hooks.keyboardToggleWanted && hooks.keyboardToggleWanted());
  Call(hooks.setKeyboardToggle, hooks.inputUsesKeyboard ? hooks.inputUsesKeyboard() : false);
}

void PauseMenu::Update() {
  // While paused the back key belongs to the open menu (it resumes), not to pausing again.
  if (!paused_ && changedFrame_ != Time::frameCount() && hooks.backPressed && hooks.backPressed()) Pause();
}

void PauseMenu::Pause() {
  Time::setTimeScale(0);
  SetTrue(pauseMenu);
  paused_ = true;
  changedFrame_ = Time::frameCount();
  Call(hooks.stopCamShake);
  Call(hooks.pauseEngineSound);
  Call(hooks.showBanner);
}

void PauseMenu::Resume() {
  Time::setTimeScale(1);
  SetFalse(pauseMenu);
  paused_ = false;
  // Without this stamp, the back press that resumed could pause again in this frame's Update.
  changedFrame_ = Time::frameCount();
  // A preference that was never stored reads 0, which is not SETTING_ON, so the shake stays off.
  const bool shakeOn = Prefs::GetInt(VIBRATE_KEY, 0) == SETTING_ON;
  if (shakeOn && hooks.hasCamShake && hooks.hasCamShake()) Call(hooks.startCamShake);
  Call(hooks.resumeEngineSound);
  Call(hooks.hideBanner);
}

void PauseMenu::Exit() {
  SetFalse(pauseMenu);
  paused_ = false;
  // The menu is gone, so is its banner.
  Call(hooks.hideBanner);
  Call(hooks.gameEnd, EndKind::END_QUIT_EARLY);
}

void PauseMenu::SetSteerSpeed(float value) {
  Prefs::SetFloat(STEER_SPEED_KEY, value);
  Call(hooks.setBikeSteerSpeed, value);
  Call(hooks.setSteerValueText, DefaultNumberText(value));
}

void PauseMenu::SetUseKeyboard(bool on) { StartCoroutine(StoreKeyboard(on)); }

Routine PauseMenu::StoreKeyboard(bool on) {
  co_await WaitForEndOfFrame{};
  // Stored before the hook runs, because the hook makes the input system re-read its settings.
  Prefs::SetInt(USE_KEYBOARD_KEY, on ? 1 : 0);
  Call(hooks.setInputKeyboard, on);
}

// Covers a menu that is disabled without Resume or Exit, which would otherwise leave the banner
// up.
void PauseMenu::OnDisable() { Call(hooks.hideBanner); }

void PauseMenu::SetTrue(GameObject* element) {
  if (element) element->SetActive(true);
}

void PauseMenu::SetFalse(GameObject* element) {
  if (element) element->SetActive(false);
}

}  // namespace vq
