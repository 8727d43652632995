#include "platform/render/OverlayImage.h"

#include <algorithm>
#include <atomic>

namespace vq {

OverlayImage::OverlayImage(int width, int height, PixelFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerPixel()), 0) {
  static std::atomic<uint64_t> next{1};
  uid_ = next++;
}

void OverlayImage::PaintLater(std::function<void(OverlayImage&)> paint) {
  paint_ = std::move(paint);
  std::vector<uint8_t>().swap(pixels_);
  MarkChanged();
}

void OverlayImage::PaintNow() const {
  auto paint = std::move(paint_);
  paint_ = nullptr;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerPixel()), 0);
  // Only images made by their owners (never const objects) are painted later, so this write is theirs.
  paint(const_cast<OverlayImage&>(*this));
}

void OverlayImage::ReserveRows(int height) {
  if (paint_) return;
  pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(std::max(height, height_)) * static_cast<size_t>(bytesPerPixel()));
}

void OverlayImage::Grow(int width, int height) {
  width = std::max(width, width_);
  height = std::max(height, height_);
  if (width == width_ && height == height_) return;
  if (paint_) {  // nothing made yet: the paint fills the new size when it runs
    width_ = width;
    height_ = height;
    MarkChanged();
    return;
  }
  const auto bpp = static_cast<size_t>(bytesPerPixel());
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * bpp;
  if (width == width_ && size <= pixels_.capacity()) {
    // Only taller, into room set aside: the rows stay where they are and no copy is made.
    pixels_.resize(size, 0);
    height_ = height;
    MarkChanged();
    return;
  }
  std::vector<uint8_t> grown(size, 0);
  for (int y = 0; y < height_; ++y)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * static_cast<size_t>(width_) * bpp),
                static_cast<size_t>(width_) * bpp,
                grown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * static_cast<size_t>(width) * bpp));
  pixels_ = std::move(grown);
  width_ = width;
  height_ = height;
  MarkChanged();
}

}  // namespace vq
