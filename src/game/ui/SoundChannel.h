// A non-positional sound channel of the sound controller: one clip at a time (music) plus any number
// of overlapping one-shots (clicks). Keeps what it was asked so a headless run can be checked; the
// audio device plays through the backend when one is attached.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace vq {

/// A synthesized sound: its name and samples (mono float, -1..1).
struct SoundClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;
  float length() const { return samples.empty() ? 0.0f : static_cast<float>(samples.size()) / sampleRate; }
};

/// Where a channel's sound goes (the audio device); a channel without one stays silent.
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  virtual void Play(const std::shared_ptr<SoundClip>& clip, bool loop, float volume) = 0;
  virtual void Stop() = 0;
  virtual void SetVolume(float volume) = 0;
  virtual void PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volume) = 0;
};

class SoundChannel : public Component {
 public:
  std::shared_ptr<SoundClip> clip;
  bool loop = false;

  float volume() const { return volume_; }
  /// Clamped to 0..1; applies to what is playing at once.
  void setVolume(float v);
  /// Starts `clip` from its beginning (replacing what played).
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Plays a clip once on top of whatever plays, at volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<SoundClip>& c, float volumeScale = 1.0f);

  struct OneShot {
    std::string clip;
    float volume;
  };
  /// One-shots played so far, oldest first.
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  void setBackend(std::unique_ptr<SoundBackend> b) { backend_ = std::move(b); }

 private:
  float volume_ = 1.0f;
  bool playing_ = false;
  std::vector<OneShot> oneShots_;
  std::unique_ptr<SoundBackend> backend_;
};

}  // namespace vq
