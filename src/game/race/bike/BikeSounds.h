// The bike's eight sound sources. Keeps them at the player's sound volume and pauses the looping ones
// with the game; the one-shot gear-change and crash sources are left to finish.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class AudioSource;
class GenericDictionary;

class BikeSounds : public Component {
 public:
  Ref<AudioSource> IdleEngine;
  Ref<AudioSource> LowEngine;
  Ref<AudioSource> HighEngine;
  Ref<AudioSource> lowCrash;
  Ref<AudioSource> crash;
  Ref<AudioSource> nitro;
  Ref<AudioSource> switchGear;
  Ref<AudioSource> contact;
  float soundVolume = 1;  // "sound_vol" as last applied

  void Pause();
  void UnPause();
  /// Sets all eight sources to the preference "sound_vol" (default 1).
  void RefreshVol();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnSoundVol(GenericDictionary*);
};

}  // namespace vq
