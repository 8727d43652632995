#include "game/ui/FocusSearch.h"

#include <cmath>
#include <limits>

namespace vq {

Vector2 FocusSearch::Step(NavDirection d) {
  switch (d) {
    case NavDirection::Up: return {0, -1};
    case NavDirection::Down: return {0, 1};
    case NavDirection::Left: return {-1, 0};
    case NavDirection::Right: return {1, 0};
  }
  return {0, 0};
}

std::optional<size_t> FocusSearch::Next(Vector2 from, NavDirection d, const std::vector<FocusCandidate>& candidates) {
  const Vector2 step = Step(d);
  std::optional<size_t> best;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Vector2 v = candidates[i].centre - from;
    const float along = v.x * step.x + v.y * step.y;
    if (along < 1.0f) continue;  // behind, beside, or the control itself
    const float across = std::abs(v.x * step.y - v.y * step.x);
    // Sideways distance counts four times, so the control straight ahead wins over a nearer one that
    // lies off to a side.
    const float score = along + 4.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

std::optional<size_t> FocusSearch::First(const std::vector<FocusCandidate>& candidates) {
  std::optional<size_t> best;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < candidates.size(); ++i) {
    const float score = candidates[i].centre.y * 4.0f + candidates[i].centre.x;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

}  // namespace vq
