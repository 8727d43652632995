/*
 * Volume comes from the stored preference on enabling and again at each SOUND_VOL notice while the
 * component stays enabled. Pausing acts on the sources directly and leaves the volume alone, and a
 * source that isn't set is skipped.
 */
#include "game/race/bike/BikeSounds.h"

#include "game/common/NotificationCenter.h"
#include "platform/core/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Prefs.h"

namespace vq {

void BikeSounds::Pause() {
  for (AudioSource* s : {IdleEngine, LowEngine, HighEngine, nitro, contact})
    if (s) s->Pause();
}

void BikeSounds::UnPause() {
  for (AudioSource* s : {IdleEngine, LowEngine, HighEngine, nitro, contact})
    if (s) s->UnPause();
}

void BikeSounds::RefreshVol() {
  soundVolume = Prefs::GetFloat("sound_vol", 1);
  for (AudioSource* s : {IdleEngine, LowEngine, HighEngine, lowCrash, crash, nitro, switchGear, contact})
    if (s) s->volume = soundVolume;
}

void BikeSounds::OnEnable() {
  RefreshVol();
  NotificationCenter::getInstance()->Register(NotificationCenter::SOUND_VOL, DelegateNoti::bind<&BikeSounds::OnSoundVol>(this));
}

void BikeSounds::OnDisable() {
  // Names the same method and object as OnEnable, so it's that registration which is taken back.
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::SOUND_VOL, DelegateNoti::bind<&BikeSounds::OnSoundVol>(this));
}

void BikeSounds::OnSoundVol(GenericDictionary*) { RefreshVol(); }

}  // namespace vq
