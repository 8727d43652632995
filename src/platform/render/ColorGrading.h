// Post effect on a camera that re-colours the final image. All neutral values leave it unchanged.
// Applied in this order: exposure, channel gains, contrast around mid grey, saturation, gamma.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class ColorGrading : public Component {
 public:
  /// Channel gains (1 neutral).
  float R = 1.0f, G = 1.0f, B = 1.0f;
  /// 1 neutral; above 1 darkens darks and brightens lights.
  float contrast = 1.0f;
  /// In stops: +1 doubles the brightness (0 neutral).
  float exposure = 0.0f;
  /// 1 neutral; above 1 lifts the mid tones.
  float gamma = 1.0f;
  /// 1 neutral, 0 grey, above 1 more vivid.
  float saturation = 1.0f;
};

}  // namespace vq
