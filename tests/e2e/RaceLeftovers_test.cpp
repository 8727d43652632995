// Pieces of the race screen that only show when they are placed and wired: the camera's shake, blur and
// colour effect as set, the result panel's dialogs and level-up, the revive panel's busy stripe, and the
// pause menu driven by keys with its steering-speed and keyboard settings.
#include <gtest/gtest.h>

#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/data/DataPlayer.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/InputSystem.h"
#include "game/race/hud/CurrencyNodes.h"
#include "game/race/panels/PauseMenu.h"
#include "game/ui/MessageDialog.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputService.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/MotionBlur.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "support/GameScenesTest.h"
#include "support/PointerTaps.h"

namespace vq {
namespace {

using test::Named;
using test::Tap;

// Exercises the race scene's placed parts in a running engine, reaching them by component type or
// object name and driving them with taps, scripted keys and pad buttons. StartRace brings up a
// race in play, and Manager() finds its manager through the active scene's RaceContext; the camera
// test loads the scene itself on a fresh engine. Settings, device facts and the ad script are put
// in place before the race scene loads. Scripted input is followed by frames before its effect is
// checked.
class RaceLeftoversTest : public test::GameScenesTest {
 protected:
  // Looks the manager up afresh at each call, so no pointer is kept over a scene load. Gives null
  // when the active scene has no race.
  GameManager* Manager() const {
    RaceContext* race = RaceContext::OfActiveScene();
    return race ? race->gameManager.get() : nullptr;
  }
  // Down and up fall in separate frames, so two presses in a row count as two.
  void Press(KeyCode k) {
    InputScript::KeyDown(k);
    Frames(1);
    InputScript::KeyUp(k);
    Frames(1);
  }
  // An ASSERT returns from the function it stands in, which is why this helper is void; on failure
  // it leaves the helper, not the test that called it.
  void StartRace() {
    engine->LoadScene(content::SINGLE_PLAY_SCENE);
    Frames(60 * 2);
    ASSERT_NE(Manager(), nullptr);
    ASSERT_TRUE(Manager()->IsPlaying());
  }
};

TEST_F(RaceLeftoversTest, TheRaceCameraShakesBlursAndColoursAsTheSettingsSay) {
  // The old engine is destroyed before the new one is built; assigning directly would construct
  // the second while the first still lived.
  engine.reset();  // this one rides the real bike: the chase camera binds to it
  engine = std::make_unique<Engine>();
  UiSystem::Get().SetScreenSize(1280, 720);
  content::RegisterBikeTemplates();
  content::RegisterScenes(*engine);
  // The two settings are crossed: first shake off with colour on, then the reverse. A switch wired
  // to the other's setting would fail both rounds.
  for (auto [vibrate, effect] : {std::pair{0, 3}, std::pair{3, 0}}) {
    SCOPED_TRACE("Vibrate " + std::to_string(vibrate) + ", Effect " + std::to_string(effect));
    // Written before the load, so the objects of the new scene find these values when they start.
    Prefs::SetInt("Vibrate", vibrate);
    Prefs::SetInt("Effect", effect);
    engine->LoadScene(content::SINGLE_PLAY_SCENE);
    Frames(30);
    auto* chase = FindObjectOfType<BikeCamera>();
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(chase->cameraShake.get(), nullptr) << "the chase camera has its shake";
    EXPECT_EQ(chase->cameraShake->isActive, vibrate == 3);
    auto* blur = chase->GetComponent<MotionBlur>();
    ASSERT_NE(blur, nullptr);
    BikeControl* bike = RaceContext::OfActiveScene()->bike.get();
    ASSERT_NE(bike, nullptr);
    // Compares the pointers: the bike must hold the very component on this camera, not another
    // blur.
    EXPECT_EQ(bike->sceneRefs.motionBlur.get(), blur) << "the nitro blur reaches the camera";
    auto* grading = chase->GetComponent<ColorGrading>();
    ASSERT_NE(grading, nullptr);
    EXPECT_EQ(grading->enabled(), effect == 3);
  }
}

TEST_F(RaceLeftoversTest, TheResultPanelsDialogsShowAndItsLevelNodeHearsTheLevelUp) {
  AdsSdk::Get()->script.fill = false;  // no ad to double the coins with
  engine->LoadScene(content::BOOT_SCENE);
  ASSERT_TRUE(RunUntilScene("Garage", 2));
  // One race's experience away from level 2.
  DataPlayer::getInstance()->AddExp(99, "test");
  StartRace();
  Frames(60 * 10);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(2);
  ASSERT_TRUE(Tap("Exit"));
  Frames(60 * 5);  // the panels slide in, count up, and the bar fills
  // A lower bound, since the exact level depends on what the race earned; the label below is
  // therefore compared with the player's current level, not with a fixed 2.
  EXPECT_GE(DataPlayer::getInstance()->getLevel(), 2);
  EXPECT_TRUE(Log::CapturedContains("Broadcast_LevelUp"));
  ExpBar* bar = FindObjectOfType<ExpBar>();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->levelNode.get(), nullptr);
  EXPECT_EQ(bar->levelNode->GetComponent<PlayerLevelNode>()->label->text(),
            std::to_string(DataPlayer::getInstance()->getLevel()));
  // With the ad script giving no fill, the search message stays up to be read two frames later.
  ASSERT_TRUE(Tap("Double"));
  Frames(2);
  MessageDialog* dialog = FindObjectOfType<MessageDialog>();
  ASSERT_NE(dialog, nullptr) << "the result panel reaches the dialog host";
  EXPECT_EQ(dialog->message->text(), "Trying to find Ad");
  AdsSdk::Get()->script.fill = true;
}

TEST_F(RaceLeftoversTest, ThePauseMenuByKeysWithItsSteeringSpeedAndKeyboardSwitch) {
  // Set before the race scene loads, so the pause menu is built for this machine.
  InputService::current()->SetDeviceFacts({true, false, false});  // a desktop: keys are the way to steer
  StartRace();
  Press(KeyCode::Escape);
  auto* pause = FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->paused());
  EXPECT_EQ(Time::timeScale(), 0);
  GameObject* keyboard = Named("UseKeyboard");
  ASSERT_NE(keyboard, nullptr) << "the keyboard switch is offered on this machine";
  EXPECT_TRUE(keyboard->GetComponent<Toggle>()->isOn()) << "on by default where nothing else steers";

  auto* slider = Named("SteerSpeed")->GetComponent<Slider>();
  // One change of the slider must reach two places: the input of the race in progress and the
  // stored setting.
  slider->setValue(4.5f);
  EXPECT_FLOAT_EQ(RaceContext::OfActiveScene()->input->steerSpeed, 4.5f) << "the bike takes the new speed";
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SteerSpeed"), 4.5f);

  Press(KeyCode::DownArrow);  // shows the focus on RESUME
  Press(KeyCode::Escape);     // back resumes
  EXPECT_FALSE(pause->paused());
  EXPECT_EQ(Time::timeScale(), 1);
  // The pad is connected only now, so the keyboard checks above ran without one.
  InputScript::GamepadConnect(0);
  InputScript::GamepadButtonDown(0, GamepadButton::Start);
  Frames(1);
  InputScript::GamepadButtonUp(0, GamepadButton::Start);
  Frames(1);
  EXPECT_TRUE(pause->paused()) << "the pad's Start pauses";
  InputScript::GamepadButtonDown(0, GamepadButton::B);
  Frames(1);
  InputScript::GamepadButtonUp(0, GamepadButton::B);
  Frames(1);
  EXPECT_FALSE(pause->paused()) << "and B resumes";
}

TEST_F(RaceLeftoversTest, TheRevivePanelsStripeRunsWhileTheAdLoads) {
  AdsSdk::Get()->script.fill = false;  // the rewarded ad never loads
  StartRace();
  // The revive panel has not been opened yet, so the search has to take in inactive objects.
  auto* stripe = FindObjectOfType<RunningBar>(true);
  ASSERT_NE(stripe, nullptr);
  ASSERT_NE(stripe->bar.get(), nullptr);
  // Opens the panel directly, without needing a crash.
  Manager()->sceneRefs.revivePanel->SetActive(true);
  Frames(2);
  // Sampled once the panel is up; 20 frames later the position must differ, in whichever direction
  // the stripe runs.
  const float x0 = stripe->bar->anchoredPosition().x;
  Frames(20);
  EXPECT_TRUE(stripe->isActiveAndEnabled()) << "shown with the ad-loading line";
  EXPECT_NE(stripe->bar->anchoredPosition().x, x0);
  AdsSdk::Get()->script.fill = true;
}

}  // namespace
}  // namespace vq
