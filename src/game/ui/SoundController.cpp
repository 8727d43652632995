/*
 * Plays music through the first AudioSource on its object and interface sounds through the second.
 * Awake keeps a single instance across scene loads, finds both sources, gives them the stored
 * volumes and indexes the tracks by name. Until a source is set, playing on it does nothing.
 */
#include "game/ui/SoundController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq {

SoundController* SoundController::instance = nullptr;

float SoundController::getSoundVolume() { return Prefs::GetFloat("sound_vol", 1.0f); }
float SoundController::getMusicVolume() { return Prefs::GetFloat("music_vol", 1.0f); }

// The volume is stored even without a source, and Awake applies it once the source is found.
void SoundController::setSoundVolume(float vol) {
  if (uiAudioSource) uiAudioSource->volume = vol;
  Prefs::SetFloat("sound_vol", vol);
}

void SoundController::setMusicVolume(float vol) {
  if (bgAudioSource) bgAudioSource->volume = vol;
  Prefs::SetFloat("music_vol", vol);
}

void SoundController::PlayMusic(const std::shared_ptr<AudioClip>& clip) {
  if (!bgAudioSource || !clip) return;
  bgAudioSource->clip = clip;
  bgAudioSource->loop = true;
  bgAudioSource->Play();
}

void SoundController::PlayHomeBgMusic() { PlayMusic(homeMusic); }

void SoundController::PlayBgMusicWithName(const std::string& name) {
  // An unknown name leaves the current music playing.
  if (auto clip = getBgMusicClipByName(name)) PlayMusic(clip);
}

std::shared_ptr<AudioClip> SoundController::getBgMusicClipByName(const std::string& name) const {
  auto it = bgMusicsDic.find(name);
  return it == bgMusicsDic.end() ? nullptr : it->second;
}

void SoundController::playButton() { PlayOneShot(button, 1.0f); }
void SoundController::playGameOver() { PlayOneShot(gameOver, 1.0f); }

void SoundController::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (uiAudioSource && clip) uiAudioSource->PlayOneShot(clip, volumeScale);
}

void SoundController::Awake() {
  // A later copy leaves before it touches any source, and the check in OnDestroy keeps its removal
  // from clearing the first one's instance.
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
  if (inited) return;
  auto channels = gameObject()->GetComponents<AudioSource>();
  bgAudioSource = channels.size() > 0 ? channels[0] : nullptr;
  uiAudioSource = channels.size() > 1 ? channels[1] : nullptr;
  if (!bgAudioSource || !uiAudioSource) Log::warn("SoundController.Awake: needs two audio sources, found {}", channels.size());
  if (bgAudioSource) bgAudioSource->volume = getMusicVolume();
  if (uiAudioSource) uiAudioSource->volume = getSoundVolume();
  bgMusicsDic.clear();
  for (const auto& clip : bgMusics)
    if (clip) bgMusicsDic[clip->name()] = clip;
  inited = true;
}

void SoundController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace vq
