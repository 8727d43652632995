// The experience bar's motion: it fills towards the player's experience by 1 % of the level's span per
// frame, empties and moves on at each level boundary, and reports every level it passes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace vq {

class ExpBarModel {
 public:
  /// Total experience at which level L ends (and L + 1 begins).
  using LevelToExp = std::function<int64_t(int level)>;
  /// 100 × L², so that level L begins at 100 × (L − 1)².
  static int64_t DefaultLevel2Exp(int level);

  explicit ExpBarModel(LevelToExp level2Exp = DefaultLevel2Exp) : level2Exp_(std::move(level2Exp)) {}

  /// Shows exp at level without animation.
  void Reset(int64_t exp, int level);
  /// The new target; the bar then moves towards it frame by frame.
  void SetTarget(int64_t exp, int level);
  /// One frame of motion; onLevelUp runs once for each level the bar passes.
  void Step(const std::function<void()>& onLevelUp = {});

  float fill() const { return fill_; }
  /// "350/1200": experience into the level and the level's span.
  std::string text() const;
  bool animating() const { return curLevel < targetLevel || curExp < targetExp; }

  float curExp = 0, targetExp = 0;
  int curLevel = 1, targetLevel = 1;
  int64_t expFloor = 0, expCeil = 100;
  float expStep = 1;

 private:
  void SetLevelBounds(int level);
  void UpdateFill();

  LevelToExp level2Exp_;
  float fill_ = 0;
};

}  // namespace vq
