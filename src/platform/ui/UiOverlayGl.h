// The GL side of the UI: an overlay pass that uploads the canvases' draw list and draws it.
#pragma once
#include <memory>

#include "platform/render/OverlayPass.h"

namespace vq {

class UiSystem;

/// Makes the overlay pass of a UI and registers it with the renderer; it unregisters when destroyed.
std::unique_ptr<OverlayPass> MakeUiOverlay(UiSystem& ui);

}  // namespace vq
