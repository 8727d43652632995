/*
 * Plays one clip at a time on the component's object. Play, called directly, by a trigger or from
 * OnEnable, makes a clip current and poses it at time 0; Update then advances the clock, samples
 * the tracks and writes their values to the transform or the canvas group. The current clip is
 * kept by name and looked up again at each use, and an empty name means that nothing is playing.
 */
#include "platform/ui/UiAnimation.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace vq {

Vector4 UiAnimationTrack::Sample(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Here t lies between the first and last key times, so the first key at or after t has one
  // before it. With keys at 0 and 0.5 s and t = 0.125, f is 0.25: a quarter of the way from a to
  // b.
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].time) {
      const UiKeyframe& a = keys[i - 1];
      const UiKeyframe& b = keys[i];
      float span = b.time - a.time;
      float f = span > 0 ? (t - a.time) / span : 1.0f;
      return {a.value.x + (b.value.x - a.value.x) * f, a.value.y + (b.value.y - a.value.y) * f,
              a.value.z + (b.value.z - a.value.z) * f, a.value.w + (b.value.w - a.value.w) * f};
    }
  return keys.back().value;
}

float UiAnimationClip::length() const {
  float l = 0;
  for (const auto& t : tracks)
    if (!t.keys.empty()) l = std::max(l, t.keys.back().time);
  return l;
}

void UiAnimation::AddClip(UiAnimationClip clip) {
  // The name is copied first because moving the clip leaves its own name unspecified. A clip
  // already stored under that name is replaced.
  std::string name = clip.name;
  clips_[name] = std::move(clip);
}

void UiAnimation::AddTrigger(const std::string& trigger, const std::string& clip) { triggers_[trigger] = clip; }

bool UiAnimation::Play(const std::string& name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) return false;
  current_ = name;
  time_ = 0;
  Apply(it->second, 0);
  return true;
}

void UiAnimation::SetTrigger(const std::string& trigger) {
  auto it = triggers_.find(trigger);
  // An unmapped trigger is tried as a clip name; if that fails too, the running clip simply goes
  // on.
  Play(it != triggers_.end() ? it->second : trigger);
}

void UiAnimation::Stop() { current_.clear(); }

void UiAnimation::Sample(float t) {
  auto it = clips_.find(current_);
  if (it == clips_.end()) return;
  time_ = t;
  Apply(it->second, t);
}

void UiAnimation::OnEnable() {
  if (!playOnEnable.empty()) Play(playOnEnable);
}

void UiAnimation::Update() {
  if (current_.empty()) return;
  auto it = clips_.find(current_);
  if (it == clips_.end()) {
    current_.clear();
    return;
  }
  const UiAnimationClip& clip = it->second;
  time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  float len = clip.length();
  // Subtracting the length keeps the overshoot, so in a 1 s clip 2.3 s becomes 0.3 s. A looping
  // clip of zero length would never leave that loop, so it ends below like a one-shot.
  if (clip.loop && len > 0) {
    while (time_ > len) time_ -= len;
    Apply(clip, time_);
    return;
  }
  Apply(clip, std::min(time_, len));
  if (time_ >= len) {
    // The state is cleared before the event, so a listener can start another clip without having
    // it wiped here.
    std::string done = current_;
    current_.clear();
    onFinished.Invoke(done);
  }
}

void UiAnimation::Apply(const UiAnimationClip& clip, float t) {
  for (const auto& track : clip.tracks) {
    Vector4 v = track.Sample(t);
    switch (track.property) {
      case UiAnimationTrack::Property::AnchoredPosition:
        if (auto* rt = dynamic_cast<RectTransform*>(transform())) rt->setAnchoredPosition({v.x, v.y});
        break;
      case UiAnimationTrack::Property::Scale: transform()->setLocalScale({v.x, v.y, 1}); break;
      case UiAnimationTrack::Property::RotationZ: transform()->setLocalEulerAngles({0, 0, v.x}); break;
      case UiAnimationTrack::Property::Alpha: {
        auto* g = GetComponent<CanvasGroup>();
        if (!g) g = gameObject()->AddComponent<CanvasGroup>();
        g->alpha = v.x;
        break;
      }
    }
  }
}

UiAnimationClip MakePulseClip(const std::string& name, float peak, float duration, bool loop) {
  UiAnimationClip c;
  c.name = name;
  c.loop = loop;
  UiAnimationTrack t;
  t.property = UiAnimationTrack::Property::Scale;
  t.keys = {{0, {1, 1, 1, 0}}, {duration * 0.5f, {peak, peak, 1, 0}}, {duration, {1, 1, 1, 0}}};
  c.tracks.push_back(t);
  return c;
}

}  // namespace vq
