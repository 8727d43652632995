// Pictures the UI draws: RGBA8 images kept in memory (drawable headless) and sprites cut out of them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/OverlayImage.h"

namespace vq {

/// An image, RGBA8 or coverage only, rows from the top. The GPU side uploads it again whenever
/// `version` moves on.
class UiTexture : public OverlayImage {
 public:
  using OverlayImage::OverlayImage;
  /// The first byte of a pixel (four of them in an RGBA8 image, one in a coverage image).
  uint8_t* pixel(int x, int y) { return &Painted()[Offset(x, y)]; }
  const uint8_t* pixel(int x, int y) const { return &Painted()[Offset(x, y)]; }
  /// How opaque a pixel is, whatever the format.
  uint8_t alpha(int x, int y) const { return Painted()[Offset(x, y) + (format_ == PixelFormat::Rgba8 ? 3 : 0)]; }
  /// A process-wide 1x1 white texture that plain-colour images draw with.
  static std::shared_ptr<UiTexture> White();

 private:
  size_t Offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * static_cast<size_t>(bytesPerPixel());
  }
};

/// Rectangle with its origin at the bottom-left corner (canvas convention: y grows upward).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

/// A region of a texture, in texture pixels with y downward from the top row, plus a nine-slice border
/// (left, bottom, right, top, in pixels) for sliced images.
struct Sprite {
  std::string name;
  std::shared_ptr<UiTexture> texture;
  int x = 0, y = 0, width = 0, height = 0;
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  /// Texture coordinates of the corners (u right, v down from the top row).
  Vector2 uvMin() const;
  Vector2 uvMax() const;
};

}  // namespace vq
