// A sound emitter on an object: one clip at a time with loop, volume and pitch, plus overlapping
// one-shots. Fields may be changed at any time; they reach the sound device when the frame is mixed
// (and at once on Play).
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace vq {
class AudioService;
}

namespace vq {

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  /// 0..1.
  float volume = 1;
  /// Playback rate: 1 as recorded, 2 an octave up and twice as fast; kept within 0.01..10.
  float pitch = 1;
  bool mute = false;
  /// Starts the clip when the source becomes active.
  bool playOnAwake = true;
  /// 0 plays flat (music, interface); 1 places the sound at the object, fading with distance.
  float spatialBlend = 0;
  /// Distances in world units over which a spatial sound fades.
  float minDistance = 1;
  float maxDistance = 500;
  /// Seconds (real time) the clip takes to rise to its volume when it starts or resumes, and to fall
  /// silent when paused, so no sound starts or stops with a click. Music and engine loops take longer.
  float fadeIn = 0.02f;

  /// Plays clip from the start (restarting it if it plays).
  void Play();
  void Stop();
  /// Holds the clip where it is; UnPause continues from there.
  void Pause();
  void UnPause();
  /// Plays c once over whatever plays, at volume x volumeScale; several may overlap.
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
  /// The clip is playing (not paused, not finished). One-shots do not count.
  bool isPlaying() const;
  /// Seconds into the clip.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

  /// The device's voice for the clip; -1 when none (internal to the audio layer).
  int voice() const { return voice_; }
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

 private:
  friend class AudioService;
  AudioService* Service() const;
  AudioService* service_ = nullptr;  // the service holding this source's voices, if any
  int voice_ = -1;
  bool paused_ = false;
  float fadeFrom_ = 0;        // real time the clip began to rise (or, while pausing, to fall)
  bool pausing_ = false;      // paused, but still falling silent on the device
  struct OneShotVoice {
    int voice;
    float volumeScale;
    float fadeFrom;
  };
  std::vector<OneShotVoice> oneShots_;
};

}  // namespace vq
