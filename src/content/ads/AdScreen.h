// What the stand-in ad SDK puts on the screen: a full-screen card while an interstitial or rewarded ad
// runs (it also swallows touches, as a real ad would) and a strip at the bottom for a visible banner.
#pragma once
#include "platform/core/Component.h"

namespace vq {
class GameObject;
}

namespace vq::content {

class AdScreen : public Component {
 public:
  GameObject* fullScreen = nullptr;
  GameObject* banner = nullptr;
  void Update() override;
};

/// The process's ad controller with its screen; both survive scene loads. Does nothing when one runs.
void CreateAdController();

}  // namespace vq::content
