// Scrolling the bike list so the chosen entry is fully in view with the least movement, never past
// either end of the list. Offsets are the list container's x in the visible area, 0 with the first
// entry at the left edge, negative as the list moves left.
#pragma once

namespace vq {

class RectTransform;

struct BikeListScroll {
  static constexpr float ITEM_WIDTH = 205.0f;
  static constexpr float ANIMATION_SECONDS = 0.5f;

  /// The highest offset that shows entry i whole: min(w - (i + 1) * 205, 0).
  static float Highest(float viewWidth, int index);
  /// The lowest offset that shows entry i whole and keeps the list's end at the right edge:
  /// max(-i * 205, w - n * 205).
  static float Lowest(float viewWidth, int count, int index);
  /// Where a container at offset goes to show entry i: offset itself when the entry is in view.
  static float Target(float offset, float viewWidth, int count, int index);
  /// Moves the container there over half a second (nothing when it is in place already).
  static void ScrollTo(RectTransform* content, float viewWidth, int count, int index);
};

}  // namespace vq
