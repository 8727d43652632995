// The engine's sound device: OpenAL Soft when a device opens, a silent stand-in otherwise (headless runs,
// machines without a sound card). It pushes each source's settings to its voice once per frame, follows
// the listener, pauses everything while the window is out of focus and frees finished one-shots.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/math/Vector.h"

namespace vq {

class AudioSource;
class AudioListener;

class AudioService : public EngineService, public EngineModule {
 public:
  enum class Choice { Auto, OpenAL, Silent };
  /// Auto: silent when headless, else OpenAL with a silent fall-back. Read when a service is made.
  static void SetDefaultChoice(Choice c);
  /// The audio service of the running engine, made on first use; null when no engine runs.
  static AudioService* current();

  AudioService();
  ~AudioService() override;

  /// "openal" or "silent".
  const char* backendName() const;
  bool silent() const;
  AudioBackend& backend() { return *backend_; }

  void Render() override;
  void BeginFrame() override;
  void OnApplicationFocus(bool focused) override { SetFocus(focused); }

  void SetPause(bool paused);
  bool pause() const { return userPause_; }
  void SetMasterVolume(float v);
  float masterVolume() const { return master_; }
  /// Every sound is mixed at this share of full scale, so that music, engine layers, wind and a crash
  /// together stay below it.
  static constexpr float kHeadroom = 0.7f;
  /// The window lost or regained focus: sound pauses while it is away.
  void SetFocus(bool focused);
  bool focusPaused() const { return !focused_; }

  // Called by AudioSource.
  void Play(AudioSource& s);
  void Stop(AudioSource& s);
  void Pause(AudioSource& s);
  void UnPause(AudioSource& s);
  void PlayOneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale);
  bool IsPlaying(const AudioSource& s) const;
  float Time(const AudioSource& s) const;
  void Release(AudioSource& s);
  /// Pushes the source's fields to its voices now.
  void Sync(AudioSource& s);

  // Called by AudioListener: the newest enabled listener hears the scene.
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);

  /// Voices alive (clips and one-shots), for tests and diagnostics.
  int voiceCount() const;

 private:
  void Adopt(AudioSource& s);
  VoiceParams ParamsOf(const AudioSource& s, float scale, float fadeFrom) const;
  /// Share of its volume a sound that began to rise at `from` has now (falling instead while pausing).
  float FadeShare(const AudioSource& s, float from, bool falling) const;
  /// Ends the fall of a pausing source on the device once it is silent.
  void FinishPause(AudioSource& s);
  void ApplyGlobalPause();
  void CollectOneShots(AudioSource& s);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<int> globallyPaused_;  // voices this service paused for focus or the pause switch
  float master_ = 1;
  bool userPause_ = false;
  bool focused_ = true;
  bool appliedPause_ = false;
};

}  // namespace vq
