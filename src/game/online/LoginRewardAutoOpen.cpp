#include "game/online/LoginRewardAutoOpen.h"

#include "game/online/LoginRewardController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

void LoginRewardAutoOpen::Update() {
  if (opened) return;
  wait_ -= Time::unscaledDeltaTime();
  if (wait_ > 0) return;
  wait_ = LOOK_SECONDS;
  LoginRewardController* c = LoginRewardController::instance;
  GameObject* p = panel.get();
  if (!p || !c || !c->isRewardDue()) return;
  opened = true;
  Log::info("LoginRewardAutoOpen: a daily reward is due, opening the panel");
  p->SetActive(true);
}

}  // namespace vq
