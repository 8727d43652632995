// Rain that reads at a glance: thin slanted streaks in front of the rider, falling and wrapping round,
// two stacked copies of one streak mesh so the fall never shows a seam.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {
class GameObject;
}

namespace vq::content {

class RainCurtain : public Component {
 public:
  /// Units a second the streaks fall.
  float fallSpeed = 30;
  /// Height of one copy of the streaks; the two copies wrap round every this many units.
  static constexpr float kHeight = 14;

  /// A curtain following the rider, its streaks as children.
  static GameObject* Create();

  void LateUpdate() override;

 private:
  Ref<GameObject> player_;
  Ref<GameObject> copies_[2];
  float fallen_ = 0;
};

}  // namespace vq::content
