/*
 * Makes the shared white texture on first use and converts a sprite's pixel region to texture
 * coordinates.
 */
#include "platform/ui/UiTexture.h"

#include <algorithm>

namespace vq {

std::shared_ptr<UiTexture> UiTexture::White() {
  static std::shared_ptr<UiTexture> white = [] {
    auto t = std::make_shared<UiTexture>(1, 1);
    std::fill(t->rgba().begin(), t->rgba().end(), uint8_t{255});
    return t;
  }();
  return white;
}

Vector2 Sprite::uvMin() const {
  if (!texture) return {0, 0};
  return {static_cast<float>(x) / static_cast<float>(texture->width()), static_cast<float>(y) / static_cast<float>(texture->height())};
}

Vector2 Sprite::uvMax() const {
  if (!texture) return {1, 1};
  // A sprite 32 pixels wide at x = 64 in a 256-pixel texture spans u from 0.25 to 0.375.
  return {static_cast<float>(x + width) / static_cast<float>(texture->width()), static_cast<float>(y + height) / static_cast<float>(texture->height())};
}

}  // namespace vq
