// The dialog templates and the long-lived UI objects every scene can count on: the dialog host and the
// sound controller with its synthesized clips.
#pragma once
#include "platform/core/Prefab.h"

namespace vq {
class UIController;
class SoundController;
}

namespace vq::content {

/// Full-screen dim, a centred panel with a title, a message and an OK button.
Prefab MessageDialogPrefab();
/// Full-screen dim, a centred panel with a title, a message, Cancel and Confirm buttons.
Prefab ConfirmDialogPrefab();
/// The dialog host with both templates (or the one that already exists).
UIController* EnsureUIController();
/// The sound controller with its music list ("BasicMetal"), home music and interface clips
/// (or the one that already exists).
SoundController* EnsureSoundController();

}  // namespace vq::content
