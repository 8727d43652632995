// Post effect on a camera: each frame is blended with the frames before it, so speed smears the view.
// Enable or disable the component to switch it; blurAmount 0 is off, 1 is a long trail.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class MotionBlur : public Component {
 public:
  /// 0..1; the nitro boost drives it to 0.8 (0.3 on low quality).
  float blurAmount = 0.0f;
};

}  // namespace vq
