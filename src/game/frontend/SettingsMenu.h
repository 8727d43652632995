// The settings panel's sliders and choices: sound and music volume, the graphics quality preset and the
// throttle mode, each stored and applied as soon as it changes; and the steering-mode items, which stay
// in step with each other over the event bus.
#pragma once
#include <array>

#include "game/race/bike/InputSystem.h"
#include "platform/core/Component.h"

namespace vq {

class Slider;
class OptionChoice;
class HomeContext;
class GenericDictionary;

class SettingsMenu : public Component {
 public:
  static constexpr std::array<ThrottleMode, 2> accels = {ThrottleMode::Manual, ThrottleMode::Auto};

  // Set in the scene.
  Ref<Slider> soundVolume;
  Ref<Slider> musicVolume;
  Ref<OptionChoice> qualityOption;
  Ref<OptionChoice> accelOption;

  void SetSoundVolume(float value);
  void SetMusicVolume(float value);
  void SetQualityLevel(int idx);
  void SetAccelMode(int idx);
  void Close();
  /// The position of a throttle mode in `accels`, or 1 when it is not there.
  static int getAccelModeIdx(ThrottleMode mode);

  void Awake() override;
  void Start() override;

 private:
  Ref<HomeContext> ctx_;
};

class SteerModeItem : public Component {
 public:
  // Set in the scene.
  SteerMode steerMode = SteerMode::Buttons;
  Ref<GameObject> seletedImg;
  bool selected = false;

  void Touch();
  void Refresh();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnSteerModeSelect(GenericDictionary* bag);

 private:
  Ref<HomeContext> ctx_;
};

}  // namespace vq
