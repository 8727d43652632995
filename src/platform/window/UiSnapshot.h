// Draws the UI of the current engine into an offscreen GL context and saves it as a PNG, for checks
// and pictures of screens before (or without) a game window.
#pragma once
#include <string>

namespace vq {

/// Opens a hidden GL context the first time (false when none can be made), draws the UI at width x
/// height through the GL backend and writes the picture. The context is kept for later calls.
bool RenderOverlaySnapshot(int width, int height, const std::string& pngPath);
/// Whether an offscreen GL context can be opened here (a display or EGL is available).
bool OverlaySnapshotAvailable();

}  // namespace vq
