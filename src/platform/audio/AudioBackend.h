// What the audio service needs from a sound device: voices that play one clip each. The backends
// (OpenAL Soft, and a silent one that keeps time) live in detail/, one per file.
#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector.h"

namespace vq {

struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  bool spatial = false;
  Vector3 position{};
  float minDistance = 1;
  float maxDistance = 500;
};

enum class VoiceState { Stopped, Playing, Paused };

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  /// A new voice id (>= 0), or -1 when the device has no more.
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int v) = 0;
  /// Stops the voice and gives it the clip (null for none).
  virtual void SetClip(int v, const std::shared_ptr<AudioClip>& clip) = 0;
  virtual void SetParams(int v, const VoiceParams& p) = 0;
  /// From the start of the clip.
  virtual void Play(int v) = 0;
  virtual void Stop(int v) = 0;
  virtual void Pause(int v) = 0;
  /// Continues a paused voice.
  virtual void Resume(int v) = 0;
  virtual VoiceState State(int v) const = 0;
  /// Seconds into the clip.
  virtual float Offset(int v) const = 0;
  /// What the device itself holds for the voice (read back from it), for tests.
  virtual VoiceParams ReadBack(int v) const = 0;
  virtual void SetListener(Vector3 position, Vector3 forward, Vector3 up, float gain) = 0;
  /// Real seconds since the last call; the silent device advances its voices by it.
  virtual void Advance(float dt) { (void)dt; }
};


}  // namespace vq
