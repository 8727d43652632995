// The pause menu: stops game time and camera shake, holds the engine sound, shows the banner; resume
// undoes it (shake only when vibration is on); exit ends the race as left early. It also edits the
// steering speed and keyboard steering settings.
#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vq {

class GameObject;

/// What the pause menu reaches in the race scene; each may be left empty.
struct PauseHooks {
  std::function<bool()> hasCamShake;
  std::function<void()> stopCamShake, startCamShake;
  std::function<void()> pauseEngineSound, resumeEngineSound;
  std::function<void()> showBanner, hideBanner;
  std::function<bool()> backPressed;           // the platform's back / escape key this frame
  std::function<void(int star)> gameEnd;        // the session manager's GameEnd
  std::function<void(float)> setBikeSteerSpeed;
  std::function<void(const std::string&)> setSteerValueText;
  std::function<void(float)> setSteerSlider;
  std::function<bool()> inputUsesKeyboard;
  std::function<void(bool)> setInputKeyboard;    // sets the input system's useKeyboard and re-reads settings
  std::function<void(bool)> setKeyboardToggle;
  std::function<void(bool)> showKeyboardToggle;
  /// Whether the keyboard toggle is offered (a machine that only a keyboard can steer); hidden when empty.
  std::function<bool()> keyboardToggleWanted;
};

class PauseMenu : public Component {
 public:
  static constexpr const char* STEER_SPEED_KEY = "SteerSpeed";
  static constexpr const char* USE_KEYBOARD_KEY = "use_keyboard";
  static constexpr const char* VIBRATE_KEY = "Vibrate";
  static constexpr int SETTING_ON = 3;

  void Pause();
  void Resume();
  void Exit();
  /// The slider moved to value.
  void SetSteerSpeed(float value);
  /// The keyboard toggle changed; stored after the end of this frame.
  void SetUseKeyboard(bool on);
  static void SetTrue(GameObject* element);
  static void SetFalse(GameObject* element);

  bool paused() const { return paused_; }

  Ref<GameObject> pauseMenu;
  PauseHooks hooks;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  Routine StoreKeyboard(bool on);
  bool paused_ = false;
  int64_t changedFrame_ = -1;  // the back key that paused or resumed in a frame is not read again then
};

/// Steering speed in the platform's default number form (3.7, 4, 2.25).
std::string DefaultNumberText(float v);

}  // namespace vq
