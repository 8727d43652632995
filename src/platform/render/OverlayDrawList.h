// What is drawn over the finished frame in screen space (the UI canvases), as plain data: triangles
// in pixels with one image and one clip rectangle a batch. The renderer asks every overlay source for
// its list once a frame, after the 3D views and their post effects, and hands it to the backend.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/OverlayImage.h"

namespace vq {

struct UiDrawVertex {
  float x, y;  // screen pixels, origin top-left
  float u, v;
  uint8_t r, g, b, a;
};

/// Triangles that share one image and one clip rectangle.
struct UiDrawBatch {
  std::shared_ptr<const OverlayImage> texture;
  int firstIndex = 0, indexCount = 0;
  bool clipped = false;
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // screen pixels, origin top-left
};

struct UiDrawList {
  std::vector<UiDrawVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawBatch> batches;
  void Clear() { vertices.clear(); indices.clear(); batches.clear(); }
};

class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  /// The list to draw this frame on a screen of the given size in pixels.
  virtual const UiDrawList& BuildOverlay(int widthPixels, int heightPixels) = 0;
};

}  // namespace vq
