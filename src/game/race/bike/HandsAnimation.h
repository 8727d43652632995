// A small clip player for the first-person hands: named clips sample a pose from a normalised time,
// play forwards or backwards at a speed, clamp, loop or stop at their end, and cross-fade in.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/core/Component.h"

namespace vq {

enum class WrapMode { Once, Loop, ClampForever };

class HandsAnimation : public Component {
 public:
  /// A clip writes the pose for a normalised time 0..1, blended by weight 0..1 over the rest pose.
  struct Clip {
    float length = 1;  // seconds at speed 1
    std::function<void(float t, float weight)> apply;
  };
  void AddClip(const std::string& name, Clip clip) { clips_[name] = std::move(clip); }
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }

  /// Cross-fades into the named clip from its current time; unknown names are ignored.
  void Play(const std::string& name, WrapMode mode, float speed, float fade = 0.3f);

  const std::string& current() const { return current_; }
  float time() const { return time_; }  // normalised
  float speed() const { return speed_; }
  WrapMode wrapMode() const { return mode_; }
  bool isPlaying() const { return playing_; }
  int plays() const { return plays_; }

  void Update() override;

 private:
  std::map<std::string, Clip> clips_;
  std::string current_;
  float time_ = 1;  // the rest pose is the clip's end
  float speed_ = 1;
  float weight_ = 0, fade_ = 0.3f;
  WrapMode mode_ = WrapMode::Once;
  bool playing_ = false;
  int plays_ = 0;
};

}  // namespace vq
