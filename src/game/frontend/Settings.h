// The settings screen's switches for the colour-grading effect and camera shake, and the table of the
// three quality presets (levels 5, 3 and 1, best first) that the settings and the main menu use.
#pragma once
#include <array>

#include "platform/core/Component.h"

namespace vq {

class Toggle;

class Settings : public Component {
 public:
  static constexpr std::array<int, 3> qualities = {5, 3, 1};
  static constexpr const char* GRAPHIC_QUALITY_KEY = "graphic_quality";
  static constexpr const char* EFFECT_KEY = "Effect";
  static constexpr const char* VIBRATE_KEY = "Vibrate";

  /// The level of a preset; -1 for an index outside the table.
  static int getQuality(int idx);
  /// The preset shown for a level: the last index whose level is at least it, else the last index.
  static int getQualityIdx(int quality);

  // Set in the scene.
  Ref<Toggle> Effect;
  Ref<Toggle> camVibrate;

  void Start() override;

 private:
  Routine StoreEffect(bool on);
  Routine StoreVibrate(bool on);
};

}  // namespace vq
