// The ears of the scene (usually on the main camera) and the process-wide sound switches.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class AudioService;

class AudioListener : public Component {
 public:
  /// Pauses every source at once (the pause menu); UnPause-style resume when cleared.
  static void setPause(bool paused);
  static bool pause();
  /// Master volume 0..1.
  static void setVolume(float v);
  static float volume();

  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioService;
  AudioService* service_ = nullptr;
};

}  // namespace vq
