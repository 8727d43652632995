// Screen-space passes drawn after the 3D scene and its post effects, in registration order
// (the UI canvas is one). The renderer calls DrawOverlay with its GL context current, the
// viewport set to the whole window and depth testing off.
#pragma once
#include <vector>

namespace vq {

class OverlayPass {
 public:
  virtual ~OverlayPass() = default;
  virtual void DrawOverlay(int widthPixels, int heightPixels) = 0;
};

void RegisterOverlayPass(OverlayPass* pass);
void UnregisterOverlayPass(OverlayPass* pass);
const std::vector<OverlayPass*>& OverlayPasses();

}  // namespace vq
