/*
 * Works out the range of offsets that keeps the chosen item in view and moves the row only when it
 * lies outside, to the nearer bound.
 */
#include "game/frontend/RowScroll.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"

namespace vq {

// With a 1000 wide view, item 3 of 430 gives 1000 - 1720 = -720. Item 0 would give 570 and is
// capped at 0, the row's start.
float RowScroll::Right(float viewWidth, int index, float itemWidth) {
  return std::min(viewWidth - static_cast<float>(index + 1) * itemWidth, 0.0f);
}

// For item 3 of 5 in that view, -1290 would show empty space after the row, so 1000 - 2150 = -1150
// wins.
float RowScroll::Left(float viewWidth, int count, int index, float itemWidth) {
  return std::max(-static_cast<float>(index) * itemWidth, viewWidth - static_cast<float>(count) * itemWidth);
}

void RowScroll::AutoScroll(RectTransform* content, float viewWidth, int count, int index, bool instant,
                           float itemWidth) {
  if (!content) return;
  const float right = Right(viewWidth, index, itemWidth);
  const float left = Left(viewWidth, count, index, itemWidth);
  auto move = [&](float x) {
    Tween::Kill(content);  // a newer choice wins over a scroll still running
    if (instant) {
      content->setAnchoredPosition({x, content->anchoredPosition().y});
      return;
    }
    // The tween outlives this call, so it holds a Ref and checks it at each step.
    Ref<RectTransform> ref(content);
    Tween::Value(content, content->anchoredPosition().x, x, ANIMATION_SECONDS, [ref](float v) {
      if (RectTransform* rt = ref.get()) rt->setAnchoredPosition({v, rt->anchoredPosition().y});
    });
  };
  if (content->anchoredPosition().x > right) move(right);
  // While an animated move runs, this still reads the place from before it.
  if (left > content->anchoredPosition().x) move(left);
}

}  // namespace vq
