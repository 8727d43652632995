// The result panel's "WATCH REPLAY" in a running game: it plays the race just ridden in the replay
// scene, whose bar switches the speed, pauses, and goes back to the home scene.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/panels/PauseMenu.h"
#include "game/race/replay/RacePlayback.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class ReplayViewerFlowTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
  }
  // The engine is destroyed before the database controller, so scene objects do not outlive the
  // data they may use.
  void TearDown() override {
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }
  // Inactive buttons are found as well, so null means that the scene has no button of that name at
  // all.
  static Button* ButtonNamed(const std::string& name) {
    for (Button* b : FindObjectsOfType<Button>(true))
      if (b->gameObject()->name() == name) return b;
    return nullptr;
  }
};

TEST_F(ReplayViewerFlowTest, WatchReplayPlaysTheRaceJustRiddenAndItsBarDrivesIt) {
  Prefs::SetInt("single_play_mode", 9901);
  content::RegisterScenes(*engine, {.standInRider = true});
  engine->LoadScene(content::SINGLE_PLAY_SCENE);
  Frames(60 * 8, 1.0f / 60);
  RaceContext* race = RaceContext::OfActiveScene();
  ASSERT_TRUE(race && race->gameManager && race->gameManager->IsPlaying());
  auto* pause = FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  pause->Pause();
  ButtonNamed("Exit")->Click();
  Frames(30, 1.0f / 60);

  Button* watch = ButtonNamed("WatchReplay");
  ASSERT_NE(watch, nullptr);
  // The search also finds hidden buttons, so visibility needs this check of its own.
  EXPECT_TRUE(watch->gameObject()->activeInHierarchy()) << "on the result panel";
  watch->Click();
  Frames(3, 1.0f / 60);
  ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, content::REPLAY_SCENE);
  auto* playback = FindObjectOfType<RacePlayback>();
  ASSERT_NE(playback, nullptr);
  // 480 frames were ridden and more than 420 must be recorded, which leaves room for frames at the
  // start that are not part of the recording.
  EXPECT_GT(playback->frames(), 60 * 7) << "the recording of the race just left";
  EXPECT_EQ(ButtonNamed("WatchReplay"), nullptr) << "a replay records nothing to watch";

  // Checked first because the clicks below use the results without testing for null.
  for (const char* name : {"0.5x", "1x", "2x", "4x", "ReplayPause", "ReplayCamera", "ReplayBack"})
    ASSERT_NE(ButtonNamed(name), nullptr) << name;
  ButtonNamed("2x")->Click();
  EXPECT_EQ(playback->speed(), 2);
  ButtonNamed("0.5x")->Click();
  // 0.5 is exact in binary, so plain equality is enough.
  EXPECT_EQ(playback->speed(), 0.5f);
  ButtonNamed("ReplayPause")->Click();
  EXPECT_TRUE(playback->paused());
  // The same button switches both ways.
  ButtonNamed("ReplayPause")->Click();
  EXPECT_FALSE(playback->paused());
  ButtonNamed("ReplayCamera")->Click();  // another view; the replay plays on

  ButtonNamed("ReplayBack")->Click();
  Frames(3, 1.0f / 60);
  ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, content::HOME_SCENE);
  EXPECT_EQ(FindObjectOfType<RacePlayback>(), nullptr);
  // The pause menu had stopped game time in the race; none of that may reach the home scene.
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace vq
