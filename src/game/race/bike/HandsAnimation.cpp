/*
 * Play only chooses the clip and its settings; Update moves the time, raises the weight and
 * applies the pose. The time carries over from clip to clip, so reversing continues from the
 * present pose.
 */
#include "game/race/bike/HandsAnimation.h"

#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace vq {

void HandsAnimation::Play(const std::string& name, WrapMode mode, float speed, float fade) {
  if (!clips_.count(name)) return;
  if (current_ != name) weight_ = 0;
  current_ = name;
  mode_ = mode;
  speed_ = speed;
  fade_ = fade;
  playing_ = true;
  ++plays_;
}

void HandsAnimation::Update() {
  auto it = clips_.find(current_);
  if (it == clips_.end() || !playing_) return;
  const Clip& clip = it->second;
  const float dt = Time::deltaTime();
  weight_ = fade_ > 0 ? Mathf::MoveTowards(weight_, 1, dt / fade_) : 1.0f;
  // A clip of 0.5 s at speed -1 moves by -0.04 in 0.02 s.
  time_ += dt * speed_ / (clip.length > 0 ? clip.length : 1);
  switch (mode_) {
    case WrapMode::Loop:
      time_ = Mathf::Repeat(time_, 1);
      break;
    case WrapMode::ClampForever:
      time_ = Mathf::Clamp01(time_);
      break;
    case WrapMode::Once:
      // Either end finishes the clip, since a negative speed runs towards 0.
      if (time_ >= 1 || time_ <= 0) {
        time_ = Mathf::Clamp01(time_);
        playing_ = false;
      }
      break;
  }
  if (clip.apply) clip.apply(time_, weight_);
}

}  // namespace vq
