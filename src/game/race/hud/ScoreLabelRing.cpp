/*
 * Keeps the labels' motion as plain data, with no drawing. DisplayScore restarts the next slot and
 * Step moves all slots.
 */
#include "game/race/hud/ScoreLabelRing.h"

#include <algorithm>

namespace vq {

float ScoreLabelRing::OffsetFor(NearMissSide side) {
  switch (side) {
    case NearMissSide::Left: return -SIDE_OFFSET;
    case NearMissSide::Right: return SIDE_OFFSET;
    default: return 0;
  }
}

int ScoreLabelRing::DisplayScore(int score, float offset) {
  // Moves on before writing, so the eleventh score reuses the slot of the first.
  index_ = (index_ + 1) % SIZE;
  Label& l = labels_[static_cast<size_t>(index_)];
  l.text = "+" + std::to_string(score);
  l.x = offset;
  l.y = 0;
  l.alpha = 1;
  timer = lifeTime;
  return index_;
}

void ScoreLabelRing::Step(float dt) {
  timer = std::clamp(timer - dt, 0.0f, lifeTime);
  // A 0.02 s frame removes a fifth of the opacity; from 0.1 s on the clamp clears it in one step
  // without going below zero.
  const float fade = std::clamp(dt * FADE_RATE, 0.0f, 1.0f);
  for (Label& l : labels_) {
    l.y += RISE_SPEED * dt;
    l.alpha += (0.0f - l.alpha) * fade;
  }
  // Undoes this frame's fade for the newest label while its hold time lasts.
  if (timer > 0) labels_[static_cast<size_t>(index_)].alpha = 1;
}

}  // namespace vq
