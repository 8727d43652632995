#include "game/ui/SettingController.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq {

SettingController* SettingController::instance = nullptr;

int SettingController::GetQualityLevel() { return Prefs::GetInt(GRAPHIC_QUALITY_KEY, DEFAULT_QUALITY); }

void SettingController::SetQualityLevel(int quality) {
  Log::info("SettingController.SetQualityLevel {}", quality);
  Prefs::SetInt(GRAPHIC_QUALITY_KEY, quality);
  Apply(quality);
}

void SettingController::Apply(int quality) {
  QualitySettings::SetQualityLevel(quality, true);
  UpdateQualityByScene(Global::sceneType());
}

int SettingController::PixelLightCount(SceneType type) { return type == SceneType::HOME ? 3 : 2; }

void SettingController::UpdateQualityByScene(SceneType type) {
  QualitySettings::setPixelLightCount(PixelLightCount(type));
  ApplyColorGrading();
}

void SettingController::ApplyColorGrading() {
  const bool on = Prefs::GetInt("Effect", 0) == 3;
  for (ColorGrading* cg : FindObjectsOfType<ColorGrading>(true)) cg->setEnabled(on);
}

bool SettingController::KeyboardOnlyDevice() {
  return Input::deviceKnown() && !Input::touchScreenPresent() && !Input::accelerometerPresent();
}

void SettingController::ApplyKeyboardDefault() {
  if (Prefs::HasKey("use_keyboard") || !KeyboardOnlyDevice()) return;
  // Arrow keys are the only way to steer here, so they start switched on; the pause menu can turn them off.
  Prefs::SetInt("use_keyboard", 1);
  Log::info("SettingController: no touch screen and no accelerometer, keyboard steering on");
}

void SettingController::Awake() {
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void SettingController::Start() {
  if (instance != this) return;
  // A level never chosen stays unstored, so the first start's graphics test can still make it the setting.
  if (Prefs::HasKey(GRAPHIC_QUALITY_KEY)) SetQualityLevel(GetQualityLevel());
  else Apply(GetQualityLevel());
  ApplyKeyboardDefault();
}

void SettingController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace vq
