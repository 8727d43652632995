/*
 * Animates the experience bar one frame at a time towards a target set from outside. Reset jumps
 * straight to a state, SetTarget only stores the goal, and each Step closes part of the gap and
 * crosses at most one level.
 */
#include "game/race/hud/ExpBarModel.h"

#include <algorithm>

namespace vq {

int64_t ExpBarModel::DefaultLevel2Exp(int level) {
  const int64_t l = std::max(0, level);
  return 100 * l * l;
}

void ExpBarModel::Reset(int64_t exp, int level) {
  curExp = targetExp = static_cast<float>(exp);
  curLevel = targetLevel = std::max(1, level);
  SetLevelBounds(curLevel);
  UpdateFill();
}

void ExpBarModel::SetTarget(int64_t exp, int level) {
  targetExp = static_cast<float>(exp);
  targetLevel = std::max(curLevel, level);
}

void ExpBarModel::Step(const std::function<void()>& onLevelUp) {
  if (curLevel < targetLevel) {
    curExp = std::min(curExp + expStep, targetExp);
    UpdateFill();
    if (curExp >= static_cast<float>(expCeil)) {
      fill_ = 0;
      ++curLevel;
      SetLevelBounds(curLevel);
      // Runs after the level and its bounds have moved on, so the callback sees the new level.
      if (onLevelUp) onLevelUp();
    }
  } else if (curExp < targetExp) {
    curExp = std::min(curExp + expStep, targetExp);
    UpdateFill();
  }
}

std::string ExpBarModel::text() const {
  return std::to_string(static_cast<int64_t>(curExp - static_cast<float>(expFloor))) + "/" +
         std::to_string(expCeil - expFloor);
}

void ExpBarModel::SetLevelBounds(int level) {
  // With the default curve level 2 runs from 100 to 400, so the step is 3 and 250 points fill half
  // the bar.
  expFloor = level2Exp_(level - 1);
  expCeil = level2Exp_(level);
  // A catalogue with an empty level would make the bar stand still; move at least one point a frame.
  expStep = std::max(1.0f, 0.01f * static_cast<float>(expCeil - expFloor));
}

void ExpBarModel::UpdateFill() {
  const float span = static_cast<float>(expCeil - expFloor);
  // An empty level has no span to divide by and shows as full.
  fill_ = span > 0 ? std::clamp((curExp - static_cast<float>(expFloor)) / span, 0.0f, 1.0f) : 1.0f;
}

}  // namespace vq
