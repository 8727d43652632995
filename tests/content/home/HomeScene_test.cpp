// The real home scene: one of every long-lived controller in every scene however often the player goes
// between home and race, and the home screen driven by keys and a gamepad alone.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "game/ads/AdController.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/ChoiceSelectors.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/online/BookingController.h"
#include "game/online/LoginRewardController.h"
#include "game/online/ProfileController.h"
#include "game/online/RankController.h"
#include "game/online/TimeManager.h"
#include "game/ui/MenuNavigator.h"
#include "game/ui/MessageDialog.h"
#include "game/ui/SettingController.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "platform/core/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/input/InputScript.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Selectable.h"
#include "support/GameScenesTest.h"
#include "support/PointerTaps.h"

namespace vq {
namespace {

// Checks the home scene in two ways: by travelling between home and race while counting the
// long-lived controllers, and by steering the screens with key and gamepad events alone. Input
// goes through InputScript and needs frames to take effect, so the helpers run frames after each
// event before anything is read. The controllers' static instance pointers link the scenes, and
// the focus is read from the navigator that sits on the UI controller's object.
class HomeSceneTest : public test::GameScenesTest {
 protected:
  void Load(const std::string& name) {
    engine->LoadScene(name);
    Frames(3);
    ASSERT_EQ(SceneName(), name);
  }
  template <class T>
  size_t Count() const {
    return FindObjectsOfType<T>(true).size();
  }
  // Exactly one is expected, so both a controller lost in a scene change and a second copy brought
  // in by the new scene fail. The instance pointers are checked separately, because a count of one
  // does not show that the static pointer is set.
  void ExpectOneOfEach(const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(Count<SoundController>(), 1u);
    EXPECT_EQ(Count<UIController>(), 1u);
    EXPECT_EQ(Count<AdController>(), 1u);
    EXPECT_EQ(Count<ProfileController>(), 1u);
    EXPECT_EQ(Count<BookingController>(), 1u);
    EXPECT_EQ(Count<RankController>(), 1u);
    EXPECT_EQ(Count<LoginRewardController>(), 1u);
    EXPECT_EQ(Count<TimeManagerHost>(), 1u);
    EXPECT_EQ(Count<SettingController>(), 1u);
    EXPECT_EQ(Count<RacingGameConfig>(), 1u);
    EXPECT_EQ(Count<MenuNavigator>(), 1u);
    EXPECT_NE(SoundController::instance, nullptr);
    EXPECT_NE(UIController::instance, nullptr);
    EXPECT_NE(SettingController::instance, nullptr);
  }
  // Down and up fall in separate frames, so the key is held for one whole frame; one press
  // therefore costs two frames.
  void Press(KeyCode k) {
    InputScript::KeyDown(k);
    Frames(1);
    InputScript::KeyUp(k);
    Frames(1);
  }
  MenuNavigator* Navigator() const { return UIController::instance->GetComponent<MenuNavigator>(); }
  // Gives an empty string when nothing has the focus, so a caller can compare names without a null
  // check. UIController::instance must already exist.
  std::string Focused() const {
    Selectable* s = Navigator()->focused();
    return s ? s->name() : "";
  }
  HomeContext* Home() const {
    for (HomeContext* c : FindObjectsOfType<HomeContext>()) return c;
    return nullptr;
  }
};

TEST_F(HomeSceneTest, EverySceneHasOneOfEachLongLivedControllerAfterRoundTrips) {
  Load(content::BOOT_SCENE);
  ExpectOneOfEach("boot");
  // No load is requested here: the start screen has these 60 frames to move on to the home scene
  // by itself.
  Frames(60);
  ASSERT_EQ(SceneName(), "Garage") << "the start screen went on to the home scene";
  ExpectOneOfEach("home");
  // Taken before the trips and compared after them. Counting alone would miss a controller that is
  // destroyed and replaced by a new one in each scene, since the count would still be 1.
  Ref<SoundController> sound(SoundController::instance);
  for (int trip = 0; trip < 3; ++trip) {
    Load(content::SINGLE_PLAY_SCENE);
    Frames(30);
    ExpectOneOfEach("race " + std::to_string(trip));
    EXPECT_EQ(QualitySettings::pixelLightCount(), 2) << "a race draws 2 lights per pixel";
    // Asserted first because the next line reads the clip's name through this pointer.
    ASSERT_NE(SoundController::instance->bgAudioSource->clip, nullptr);
    EXPECT_EQ(SoundController::instance->bgAudioSource->clip->name(), "BasicMetal") << "the race's music";
    Load(content::HOME_SCENE);
    Frames(30);
    ExpectOneOfEach("home " + std::to_string(trip));
    EXPECT_EQ(QualitySettings::pixelLightCount(), 3) << "the home scene 3";
    EXPECT_EQ(SoundController::instance->bgAudioSource->clip, SoundController::instance->homeMusic);
    // The source lives on across the trips and so does its counter, so the test compares against a
    // fresh reading and expects one more, not a fixed total.
    const int clicks = SoundController::instance->uiAudioSource->oneShotCount();
    ASSERT_TRUE(test::Tap("SettingsButton"));
    EXPECT_EQ(SoundController::instance->uiAudioSource->oneShotCount(), clicks + 1) << "a tap clicks";
  }
  EXPECT_EQ(sound.get(), SoundController::instance) << "the same controller all along";
}

TEST_F(HomeSceneTest, TheHomeScreenIsDrivenByKeysFromPlayToTheChoicesAndBack) {
  Load(content::HOME_SCENE);
  Frames(2);
  HomeContext* home = Home();
  ASSERT_NE(home, nullptr);
  // The first arrow key only places the focus; it does not move past the play button. The Return
  // below then acts on that button.
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "PlayButton") << "the focus starts on the play button";
  Press(KeyCode::Return);
  GameObject* modes = home->modeSelect->gameObject();
  EXPECT_TRUE(modes->activeSelf());
  // The mode screen starts its own focus in the same way: the first arrow lands on its first
  // control and the next one moves off it.
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "NextButton") << "the mode screen's first control";
  Press(KeyCode::UpArrow);
  EXPECT_NE(Focused(), "NextButton");
  Press(KeyCode::Escape);
  EXPECT_FALSE(modes->activeSelf()) << "back closes the mode screen";
  EXPECT_TRUE(home->mainMenu->garageBtn->activeSelf());

  // A dialog over the home screen takes the back key first.
  UIController::instance->ShowMsgDialog("Trying to find Ad", 0);
  Frames(2);
  ASSERT_NE(FindObjectOfType<MessageDialog>(), nullptr);
  Press(KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(FindObjectOfType<MessageDialog>(), nullptr);

  // The settings panel: steering chosen by the pad.
  InputScript::GamepadConnect(0);
  home->mainMenu->ShowSettingPanel();
  Frames(2);
  // The same one-frame hold as Press, for the pad: down places the focus in the panel and A
  // presses what is focused.
  for (GamepadButton b : {GamepadButton::DpadDown, GamepadButton::A}) {
    InputScript::GamepadButtonDown(0, b);
    Frames(1);
    InputScript::GamepadButtonUp(0, b);
    Frames(1);
  }
  EXPECT_FALSE(Focused().empty());
  // B is the pad's way back, as Escape is for the keys, and has to close the settings panel.
  InputScript::GamepadButtonDown(0, GamepadButton::B);
  Frames(1);
  InputScript::GamepadButtonUp(0, GamepadButton::B);
  Frames(1);
  EXPECT_FALSE(home->mainMenu->settingPanel->activeSelf());
}

}  // namespace
}  // namespace vq
