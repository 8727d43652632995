/*
 * Works out the range of offsets that shows an entry whole, moves the current offset to the nearer
 * bound when it lies outside, and animates the container there.
 */
#include "game/garage/BikeListScroll.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"

namespace vq {

// In a view 600 wide, entry 3 gives 600 - 820 = -220, while entry 1 gives 190, capped at 0.
float BikeListScroll::Highest(float viewWidth, int index) {
  return std::min(viewWidth - static_cast<float>(index + 1) * ITEM_WIDTH, 0.0f);
}

float BikeListScroll::Lowest(float viewWidth, int count, int index) {
  return std::max(-static_cast<float>(index) * ITEM_WIDTH, viewWidth - static_cast<float>(count) * ITEM_WIDTH);
}

float BikeListScroll::Target(float offset, float viewWidth, int count, int index) {
  float target = offset;
  if (offset > Highest(viewWidth, index)) target = Highest(viewWidth, index);
  // Compared with the offset as it was, before the first move.
  if (offset < Lowest(viewWidth, count, index)) target = Lowest(viewWidth, count, index);
  return target;
}

void BikeListScroll::ScrollTo(RectTransform* content, float viewWidth, int count, int index) {
  if (!content) return;
  const float offset = content->anchoredPosition().x;
  const float target = Target(offset, viewWidth, count, index);
  if (target == offset) return;
  // Ends an earlier scroll first, so two animations do not pull at the same container.
  Tween::Kill(content);
  Tween::MoveAnchored(content, {target, content->anchoredPosition().y}, ANIMATION_SECONDS);
}

}  // namespace vq
