// The floating near-miss labels: a ring of ten that rise and fade, the newest held opaque for lifeTime.
#pragma once
#include <array>
#include <string>

namespace vq {

enum class NearMissSide { Left = 0, Right = 1, Center = 2 };

class ScoreLabelRing {
 public:
  static constexpr int SIZE = 10;
  static constexpr float SIDE_OFFSET = 128;
  static constexpr float RISE_SPEED = 75;  // units a second
  static constexpr float FADE_RATE = 10;   // fraction of the way to transparent, per second of frame time

  struct Label {
    std::string text;
    float x = 0, y = 0;  // offset from the start position
    float alpha = 0;
  };

  static float OffsetFor(NearMissSide side);
  /// Shows "+score" on the next label of the ring, moved sideways by offset; returns the label index.
  int DisplayScore(int score, float offset);
  void Step(float dt);

  const Label& label(int i) const { return labels_[static_cast<size_t>(i)]; }
  int index() const { return index_; }
  float lifeTime = 1;
  float timer = 0;

 private:
  std::array<Label, SIZE> labels_{};
  int index_ = 0;
};

}  // namespace vq
