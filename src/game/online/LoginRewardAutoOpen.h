// Opens the daily login-reward panel once, as soon as a reward can be claimed (the lists are in, the
// backend time is known and the last claim was before the backend's today). Looks every 0.5 s.
#pragma once
#include "game/common/Service.h"
#include "game/online/OnlinePanelServices.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class GameObject;

class LoginRewardAutoOpen : public Component {
 public:
  static constexpr float LOOK_SECONDS = 0.5f;

  void Update() override;

  Ref<GameObject> panel;
  bool opened = false;
  /// Set by the scene's builder.
  Service<DailyRewards> rewards;

 private:
  float wait_ = 0;
};

}  // namespace vq
