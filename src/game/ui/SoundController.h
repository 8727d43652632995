// The game's music and interface sound: two channels on one long-lived object and the two stored
// volumes ("music_vol", "sound_vol").
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace vq {

class SoundController : public Component {
 public:
  static SoundController* instance;

  // Set in the scene.
  std::vector<std::shared_ptr<AudioClip>> bgMusics;
  std::shared_ptr<AudioClip> homeMusic;
  std::shared_ptr<AudioClip> button;
  std::shared_ptr<AudioClip> gameOver;
  std::shared_ptr<AudioClip> claimReward;

  Ref<AudioSource> bgAudioSource;
  Ref<AudioSource> uiAudioSource;
  std::map<std::string, std::shared_ptr<AudioClip>> bgMusicsDic;
  bool inited = false;

  static float getSoundVolume();
  static float getMusicVolume();
  void setSoundVolume(float vol);
  void setMusicVolume(float vol);
  void PlayHomeBgMusic();
  void PlayBgMusicWithName(const std::string& name);
  std::shared_ptr<AudioClip> getBgMusicClipByName(const std::string& name) const;
  void playButton();
  void playGameOver();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale);

  void Awake() override;
  void OnDestroy() override;

 private:
  void PlayMusic(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace vq
