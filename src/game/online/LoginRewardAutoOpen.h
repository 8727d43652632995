// Opens the daily login-reward panel once, as soon as a reward can be claimed (the lists are in, the
// backend time is known and the last claim was before the backend's today) and the screen under it is
// free. Looks every 0.5 s.
#pragma once
#include <functional>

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
  /// Whether the panel may open now (set in the scene): it waits while the player is busy elsewhere,
  /// rather than popping up over another panel or screen. Unset, it may always.
  std::function<bool()> canOpen;
  /// Set by the scene's builder.
  Service<DailyRewards> rewards;

 private:
  float wait_ = 0;
};

}  // namespace vq
