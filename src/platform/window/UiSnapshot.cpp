#include "platform/window/UiSnapshot.h"

#include <memory>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/render/detail/GLRenderBackend.h"
#include "platform/services/Log.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/detail/OffscreenContext.h"

namespace vq {
namespace {

/// The backend of the offscreen context, made once; like the context it lives until the process ends.
RenderBackend* Backend() {
  static RenderBackend* backend = [] {
    auto made = CreateGLRenderBackend(OffscreenContextIsGles());
    return made.release();
  }();
  return backend;
}

}  // namespace

bool OverlaySnapshotAvailable() { return MakeOffscreenContextCurrent() && Backend(); }

bool RenderOverlaySnapshot(int width, int height, const std::string& pngPath) {
  if (!MakeOffscreenContextCurrent() || !Backend()) return false;
  RenderBackend& backend = *Backend();
  backend.BeginPicture(width, height);
  backend.DrawOverlay(UiSystem::Get().BuildOverlay(width, height));
  std::vector<uint8_t> px;
  backend.EndPicture(px);
  // The picture's rows run bottom-up, PNG rows top-down; the snapshot is opaque like a screen.
  std::vector<uint8_t> flipped(px.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(px.begin() + static_cast<long>(y * row), row, flipped.begin() + static_cast<long>((height - 1 - y) * row));
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  const bool ok = stbi_write_png(pngPath.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
  if (!ok) Log::error("UiSnapshot: cannot write {}", pngPath);
  return ok;
}

}  // namespace vq
