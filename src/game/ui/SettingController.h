// The owner of the graphics quality level: applies the stored level ("graphic_quality") when the game
// starts, stores and applies a level the player chooses, and sets the per-pixel light count for the
// kind of scene that is running. Long-lived: survives scene loads, a later copy removes itself.
#pragma once
#include "game/common/Global.h"
#include "platform/core/Component.h"

namespace vq {

class SettingController : public Component {
 public:
  static SettingController* instance;
  static constexpr const char* GRAPHIC_QUALITY_KEY = "graphic_quality";
  static constexpr int DEFAULT_QUALITY = 3;

  /// The stored level (3 when absent).
  static int GetQualityLevel();
  /// Stores the level, applies all of its changes and the light count of the running scene kind.
  void SetQualityLevel(int quality);
  /// Per-pixel lights for a kind of scene: 3 in the home scene, 2 in any other.
  static int PixelLightCount(SceneType type);
  /// Sets the running scene kind's light count; each scene has it called (through its context's
  /// quality service) when it announces its kind.
  static void UpdateQualityByScene(SceneType type);
  /// The colour-grading effect of every camera in the running scene follows "Effect" (3 = on).
  static void ApplyColorGrading();
  /// A machine whose platform reported neither a touch screen nor an accelerometer.
  static bool KeyboardOnlyDevice();
  /// On a machine with neither a touch screen nor an accelerometer, keyboard steering starts on
  /// ("use_keyboard" = 1) unless the player already chose.
  static void ApplyKeyboardDefault();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void Apply(int quality);
};

}  // namespace vq
