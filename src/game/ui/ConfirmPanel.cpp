/*
 * Closes the dialog once, by either button; closed_ is set before the listeners run, so a listener
 * that calls Close finds nothing left to do.
 */
#include "game/ui/ConfirmPanel.h"

#include "game/ui/SoundController.h"
#include "platform/core/Engine.h"

namespace vq {

void ConfirmPanel::OnConfirm() {
  if (closed_) return;
  closed_ = true;
  if (SoundController::instance) SoundController::instance->playButton();
  if (OnConfirmAction.listenerCount() > 0) OnConfirmAction.Invoke();
  Destroy(gameObject());
}

void ConfirmPanel::Close() {
  if (closed_) return;
  closed_ = true;
  if (SoundController::instance) SoundController::instance->playButton();
  Destroy(gameObject());
}

}  // namespace vq
