#include "platform/render/OverlayImage.h"

#include <algorithm>
#include <atomic>

namespace vq {

OverlayImage::OverlayImage(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      rgba_(static_cast<size_t>(width_) * height_ * 4, 0) {
  static std::atomic<uint64_t> next{1};
  uid_ = next++;
}

}  // namespace vq
