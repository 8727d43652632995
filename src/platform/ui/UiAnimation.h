// Small named animations on UI objects (a pulse, a pop-in, a fade): clips of key frames on the
// anchored position, scale, rotation or alpha, played by name or by a trigger such as "play".
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/UIEvent.h"

namespace vq {

struct UiKeyframe {
  float time = 0;
  Vector4 value{};
};

struct UiAnimationTrack {
  enum class Property { AnchoredPosition, Scale, RotationZ, Alpha };
  Property property = Property::Scale;
  std::vector<UiKeyframe> keys;  // in time order; values between keys are blended linearly
  /// The value at time t (held before the first and after the last key).
  Vector4 Sample(float t) const;
};

struct UiAnimationClip {
  std::string name;
  bool loop = false;
  std::vector<UiAnimationTrack> tracks;
  float length() const;
};

class UiAnimation : public Component {
 public:
  /// Runs on real time by default, so menus animate while the game is paused.
  bool useUnscaledTime = true;
  /// A clip played whenever the object becomes active (empty: none).
  std::string playOnEnable;
  UIEvent<const std::string&> onFinished;

  void AddClip(UiAnimationClip clip);
  /// Maps a trigger name ("play") to a clip.
  void AddTrigger(const std::string& trigger, const std::string& clip);
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
  /// Starts a clip from its beginning; false when there is no such clip.
  bool Play(const std::string& name);
  void SetTrigger(const std::string& trigger);
  /// Stops where it is.
  void Stop();
  bool isPlaying() const { return !current_.empty(); }
  const std::string& currentClip() const { return current_; }
  /// Moves the playing clip to time t and applies it.
  void Sample(float t);

  void OnEnable() override;
  void Update() override;

 private:
  void Apply(const UiAnimationClip& clip, float t);
  std::map<std::string, UiAnimationClip> clips_;
  std::map<std::string, std::string> triggers_;
  std::string current_;
  float time_ = 0;
};

/// A clip that scales from 1 to peak and back over duration seconds.
UiAnimationClip MakePulseClip(const std::string& name, float peak, float duration, bool loop);

}  // namespace vq
