// Scrolling a row of equal items (430 units wide for the race choices, 205 for the garage's bikes) so
// the chosen one is fully in view with the least movement, never past either end of the row.
#pragma once

namespace vq {

class RectTransform;

struct RowScroll {
  static constexpr float ITEM_WIDTH = 430.0f;
  static constexpr float ANIMATION_SECONDS = 0.5f;

  /// The highest offset that still shows item i whole (its right edge inside the view of width w).
  static float Right(float viewWidth, int index, float itemWidth = ITEM_WIDTH);
  /// The lowest offset that shows item i whole and keeps the row's end at the view's right edge.
  static float Left(float viewWidth, int count, int index, float itemWidth = ITEM_WIDTH);

  /// Moves the row's content (its local x) into place: at once, or over half a second.
  static void AutoScroll(RectTransform* content, float viewWidth, int count, int index, bool instant,
                         float itemWidth = ITEM_WIDTH);
};

}  // namespace vq
