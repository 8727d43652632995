/*
 * Checks the sound controller through its two audio sources: sound volume goes to uiAudioSource
 * and music volume to bgAudioSource. The first test follows a volume from the setter to the source
 * and the stored preferences, then into a second controller. The second test changes the music by
 * clip name while one-shots play over it.
 */
#include <gtest/gtest.h>

#include "content/ui/UiDialogs.h"
#include "game/ui/SoundController.h"
#include "platform/core/Engine.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class SoundControllerTest : public test::EngineTest {};

TEST_F(SoundControllerTest, VolumesDefaultToFullAndArePersistedAndApplied) {
  SoundController* s = content::EnsureSoundController();
  Frames(1);
  ASSERT_TRUE(s->inited);
  EXPECT_EQ(s->bgAudioSource->volume, 1.0f);
  EXPECT_EQ(s->uiAudioSource->volume, 1.0f);
  s->setSoundVolume(0.25f);
  s->setMusicVolume(0.5f);
  EXPECT_EQ(s->uiAudioSource->volume, 0.25f);
  EXPECT_EQ(s->bgAudioSource->volume, 0.5f);
  EXPECT_EQ(Prefs::GetFloat("sound_vol", 1), 0.25f);
  EXPECT_EQ(Prefs::GetFloat("music_vol", 1), 0.5f);
  ASSERT_TRUE(Prefs::Save());

  // A new process reads them back into its channels.
  Destroy(s->gameObject());
  // Destroy takes effect at the end of a frame, so this frame must pass before instance reads null
  // and a fresh controller can be made.
  Frames(1);
  EXPECT_EQ(SoundController::instance, nullptr);
  // Opening the same directory again makes the values come from what Save wrote.
  Prefs::Open(dir->path());
  SoundController* again = content::EnsureSoundController();
  Frames(1);
  EXPECT_EQ(again->uiAudioSource->volume, 0.25f);
  EXPECT_EQ(again->bgAudioSource->volume, 0.5f);
  EXPECT_EQ(SoundController::getSoundVolume(), 0.25f);
}

TEST_F(SoundControllerTest, MusicByNameAndOverlappingOneShots) {
  SoundController* s = content::EnsureSoundController();
  Frames(1);
  ASSERT_NE(s->getBgMusicClipByName("BasicMetal"), nullptr);
  EXPECT_EQ(s->getBgMusicClipByName("Nope"), nullptr);
  s->PlayHomeBgMusic();
  EXPECT_EQ(s->bgAudioSource->clip, s->homeMusic);
  EXPECT_TRUE(s->bgAudioSource->loop);
  // The lookup for this name gives null, and playing it must change neither the clip nor its
  // playing state.
  s->PlayBgMusicWithName("Nope");
  EXPECT_EQ(s->bgAudioSource->clip, s->homeMusic) << "an unknown name leaves the music playing";
  EXPECT_TRUE(s->bgAudioSource->isPlaying());
  s->PlayBgMusicWithName("BasicMetal");
  EXPECT_EQ(s->bgAudioSource->clip->name(), "BasicMetal");
  EXPECT_FLOAT_EQ(s->bgAudioSource->time(), 0) << "a new music clip starts from its beginning";
  s->playButton();
  s->playGameOver();
  s->PlayOneShot(s->claimReward, 1);
  EXPECT_EQ(s->uiAudioSource->oneShotCount(), 3) << "one-shots overlap";
  EXPECT_TRUE(s->bgAudioSource->isPlaying()) << "one-shots never stop the music";
  EXPECT_GT(s->button->samples(), 0);
}

}  // namespace
}  // namespace vq
