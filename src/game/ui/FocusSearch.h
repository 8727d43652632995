// Picking where keyboard or gamepad focus goes: the next control in a direction, judged from the
// centres of the controls' screen rectangles, favouring those straight ahead over those off to a side.
#pragma once
#include <optional>
#include <vector>

#include "platform/math/Vector.h"

namespace vq {

enum class NavDirection { Up, Down, Left, Right };

struct FocusCandidate {
  /// Centre in screen pixels, y down.
  Vector2 centre;
};

struct FocusSearch {
  /// Unit step of a direction in screen pixels (y down).
  static Vector2 Step(NavDirection d);
  /// The index of the best candidate from `from` in direction d, or none when nothing lies that way.
  static std::optional<size_t> Next(Vector2 from, NavDirection d, const std::vector<FocusCandidate>& candidates);
  /// The candidate nearest to the top-left corner (reading order), or none for an empty list.
  static std::optional<size_t> First(const std::vector<FocusCandidate>& candidates);
};

}  // namespace vq
