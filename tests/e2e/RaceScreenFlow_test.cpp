// The race screen in a running race scene: leaving through the pause menu shows the result panel, which
// counts its numbers up and leads to another race or to the garage.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/panels/GameOverPanel.h"
#include "game/race/panels/PauseMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

class RaceScreenFlowTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
  }
  void TearDown() override {
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }
  static GameManager* Manager() {
    RaceContext* race = RaceContext::OfActiveScene();
    return race ? race->gameManager.get() : nullptr;
  }
  static Button* ButtonNamed(const std::string& name) {
    for (Button* b : FindObjectsOfType<Button>(true))
      if (b->gameObject()->name() == name) return b;
    return nullptr;
  }
  static Text* TextNamed(const std::string& name) {
    for (Text* t : FindObjectsOfType<Text>(true))
      if (t->gameObject()->name() == name) return t;
    return nullptr;
  }
  void LeaveThroughThePauseMenu() {
    auto* pause = FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    pause->Pause();
    EXPECT_EQ(Time::timeScale(), 0);
    ButtonNamed("Exit")->Click();
  }
};

TEST_F(RaceScreenFlowTest, ResultPanelCountsUpThenRaceAgainOrGarage) {
  Prefs::SetInt("single_play_mode", 9901);
  content::RegisterScenes(*engine, {.standInRider = true});  // a steady rider: this is about the screens
  engine->LoadScene(content::SINGLE_PLAY_SCENE);
  Frames(60 * 15, 1.0f / 60);
  GameManager* first = Manager();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->IsPlaying());
  Ref<GameManager> firstRef(first);
  LeaveThroughThePauseMenu();
  EXPECT_EQ(first->state, GameManager::RacingGameState::END);
  GameObject* finish = first->sceneRefs.finishMenu.get();
  ASSERT_NE(finish, nullptr);
  EXPECT_TRUE(finish->activeSelf());
  ASSERT_GT(first->coinReward, 0);
  Frames(3, 1.0f / 60);
  Text* total = TextNamed("TotalMoney");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->text(), "0") << "the count starts from zero";
  Frames(240, 1.0f / 60);  // real time runs on while game time stands
  EXPECT_EQ(total->text(), std::to_string(first->coinReward)) << "and ends at the reward";
  EXPECT_EQ(TextNamed("ExpAdd")->text(), "+" + std::to_string(first->expAdd));
  EXPECT_TRUE(ButtonNamed("Double")->gameObject()->activeSelf()) << "1 to 1499 coins may be doubled";

  ButtonNamed("PlayAgain")->Click();
  Frames(3, 1.0f / 60);
  ASSERT_NE(Manager(), nullptr);
  EXPECT_FALSE(firstRef) << "the old race is gone";
  EXPECT_EQ(Time::timeScale(), 1) << "the new race runs";
  EXPECT_TRUE(Manager()->IsPlaying());

  Frames(60 * 5, 1.0f / 60);
  LeaveThroughThePauseMenu();
  Frames(30, 1.0f / 60);
  ButtonNamed("Garage")->Click();
  Frames(3, 1.0f / 60);
  ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Garage");
  EXPECT_EQ(RaceContext::OfActiveScene(), nullptr);
  EXPECT_EQ(FindObjectOfType<GameManager>(), nullptr);
  EXPECT_EQ(Time::timeScale(), 1) << "the garage runs on game time again";
}

}  // namespace
}  // namespace vq
