/*
 * Polls from Update on unscaled time, so a game with its time scale at 0 still looks, and latches
 * opened so a panel the player closes is not opened again.
 */
#include "game/online/LoginRewardAutoOpen.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

void LoginRewardAutoOpen::Update() {
  if (opened) return;
  wait_ -= Time::unscaledDeltaTime();
  if (wait_ > 0) return;
  // Reset before the checks, so a failed look waits a full interval instead of retrying every
  // frame.
  wait_ = LOOK_SECONDS;
  DailyRewards* r = rewards.get();
  GameObject* p = panel.get();
  if (!p || !r || !r->Due()) return;
  if (canOpen && !canOpen()) return;
  opened = true;
  Log::info("LoginRewardAutoOpen: a daily reward is due, opening the panel");
  p->SetActive(true);
}

}  // namespace vq
