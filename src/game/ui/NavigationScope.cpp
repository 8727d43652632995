/*
 * Notes the frame in which it was enabled, and answers Back by clicking its button or switching
 * its object off.
 */
#include "game/ui/NavigationScope.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"

namespace vq {

void NavigationScope::OnEnable() { openedFrame_ = Time::frameCount(); }

bool NavigationScope::JustOpened() const { return openedFrame_ == Time::frameCount(); }

bool NavigationScope::Back() {
  if (Button* b = backButton.get()) {
    // An unusable back button blocks Back outright; closable is not consulted.
    if (!b->isActiveAndEnabled() || !b->IsInteractable()) return false;
    b->Click();
    return true;
  }
  if (!closable) return false;
  gameObject()->SetActive(false);
  return true;
}

}  // namespace vq
