#include "game/ui/MessageDialog.h"

#include "platform/core/Engine.h"

namespace vq {

void MessageDialog::Start() {
  if (closeCountdown > 0) StartCoroutine(CloseLater(static_cast<float>(closeCountdown)));
}

// The countdown runs on real time: a dialog shown while the game is paused (time scale 0) must still
// stay up for its seconds instead of vanishing at once.
Routine MessageDialog::CloseLater(float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  Close();
}

void MessageDialog::Close() { Destroy(gameObject()); }

}  // namespace vq
