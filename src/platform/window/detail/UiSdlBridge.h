// Connects the UI's event system to the game window: pointer, touch, wheel, typed text and editing
// keys, and the system keyboard (on a phone) for input fields. Platform-internal.
#pragma once

namespace vq {

/// Listens to the running engine's window if one exists (once per engine); without a window the UI
/// is driven by whoever calls the event system directly (tests, scripts).
void AttachUiToWindow();

}  // namespace vq
