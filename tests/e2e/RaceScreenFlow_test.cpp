// The race screen in a running race scene: leaving through the pause menu shows the result panel, which
// counts its numbers up and leads to another race or to the garage.
#include <gtest/gtest.h>

#include <cmath>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/data/DBController.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/hud/GameUI.h"
#include "game/race/modes/GameSingleTime.h"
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

// Runs the race scene in-process and works its screens by calling Pause and Click on the objects
// found, without scripted input. A test writes the mode to Prefs, registers the scenes, loads the
// race and rides for a set number of 1/60 s frames. Two tests then leave through
// LeaveThroughThePauseMenu, which stops game time, and run more frames so the result panel can
// finish counting before its texts are read. The third reads the time mode's target while the race
// is on.
class RaceScreenFlowTest : public test::EngineTest {
 protected:
  // Drops any controller left by an earlier test in this process, so data is opened anew for this
  // one.
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
  }
  // The engine goes first, so scene objects are destroyed before the database controller they may
  // use; the base class cleans up last.
  void TearDown() override {
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }
  static GameManager* Manager() {
    RaceContext* race = RaceContext::OfActiveScene();
    return race ? race->gameManager.get() : nullptr;
  }
  // Takes in inactive objects too and returns the first match, so a result shows that the button
  // exists, not that it is visible. Visibility is checked separately.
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
  // Leaves game time at 0: the result panel opens over a halted race, and the next scene has to
  // set the scale back to 1.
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
  // The scene reload destroys the manager, after which the raw pointer must not be used; this
  // reference turns false instead and so can show that the object is gone.
  Ref<GameManager> firstRef(first);
  LeaveThroughThePauseMenu();
  // No frame runs between the click and this check: Exit ends the race at once.
  EXPECT_EQ(first->state, GameManager::RacingGameState::END);
  GameObject* finish = first->sceneRefs.finishMenu.get();
  ASSERT_NE(finish, nullptr);
  EXPECT_TRUE(finish->activeSelf());
  // With a reward of 0 the total would read the same before and after counting, and the checks
  // below would prove nothing.
  ASSERT_GT(first->coinReward, 0);
  Frames(3, 1.0f / 60);
  Text* total = TextNamed("TotalMoney");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->text(), "0") << "the count starts from zero";
  // 240 frames of 1/60 s give the count four seconds to reach the reward.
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
  // The helper finds the pause menu anew, so this is the second race's own.
  LeaveThroughThePauseMenu();
  Frames(30, 1.0f / 60);
  ButtonNamed("Garage")->Click();
  Frames(3, 1.0f / 60);
  ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Garage");
  // Neither a context nor a manager may outlive the race scene.
  EXPECT_EQ(RaceContext::OfActiveScene(), nullptr);
  EXPECT_EQ(FindObjectOfType<GameManager>(), nullptr);
  EXPECT_EQ(Time::timeScale(), 1) << "the garage runs on game time again";
}

TEST_F(RaceScreenFlowTest, AGoalRaceLeftEarlyShowsADashAndTheNearMissLineCountsAndScores) {
  // A distance race left through the pause menu stores −1 as its score; the screen shows a dash.
  Prefs::SetInt("single_play_mode", 9903);
  content::RegisterGameClips();
  content::RegisterBikeTemplates();  // the game's bike and its rider, who keeps the near-miss tally
  content::RegisterScenes(*engine);
  engine->LoadScene(content::SINGLE_PLAY_SCENE);
  Frames(60 * 5, 1.0f / 60);
  GameManager* gm = Manager();
  ASSERT_NE(gm, nullptr);
  // Two near misses the rider scored.
  RaceContext* race = RaceContext::OfActiveScene();
  // Raised by hand so that the tally is known: two events, 100 + 150 = 250 points. The exact
  // totals below leave no room for a near miss from the ride itself, which lasts just 300 frames.
  race->OnNearMiss.Invoke(100, 0);
  race->OnNearMiss.Invoke(150, 1);
  LeaveThroughThePauseMenu();
  // The stored value stays -1; turning it into a dash is left to the screens.
  EXPECT_EQ(gm->totalScore, -1);
  Frames(240, 1.0f / 60);
  GameObject* finish = gm->sceneRefs.finishMenu.get();
  ASSERT_TRUE(finish && finish->activeSelf());
  // Searches under the result panel alone, as TextNamed would take the first text of that name
  // anywhere in the scene.
  auto inPanel = [&](const std::string& name) -> Text* {
    for (Text* t : finish->GetComponentsInChildren<Text>(true))
      if (t->gameObject()->name() == name) return t;
    return nullptr;
  };
  ASSERT_NE(inPanel("TotalScore"), nullptr);
  EXPECT_EQ(inPanel("TotalScore")->text(), "\u2014") << "never \"-1\"";
  EXPECT_EQ(inPanel("NearMissCount")->text(), "2");
  EXPECT_EQ(inPanel("TotalNearMiss")->text(), "250");
  EXPECT_EQ(inPanel("NearMissPts")->text(), "pts");
  // The race screen behind the panel says the same.
  Text* hudScore = race->hud->totalScoreText.get();
  // The race pointer still holds here: leaving the race opened a panel in the same scene and
  // loaded nothing.
  ASSERT_NE(hudScore, nullptr);
  EXPECT_EQ(hudScore->text(), "\u2014");
}

TEST_F(RaceScreenFlowTest, TheTimeModeSaysWhatSpeedItAsksFor) {
  Prefs::SetInt("single_play_mode", 9902);
  content::RegisterScenes(*engine, {.standInRider = true});
  engine->LoadScene(content::SINGLE_PLAY_SCENE);
  Frames(30, 1.0f / 60);
  Text* target = TextNamed("LowSpeedTarget");
  ASSERT_NE(target, nullptr);
  auto* mode = FindObjectOfType<GameSingleTime>();
  ASSERT_NE(mode, nullptr);
  // The limit is rounded up, so a rider at the speed shown is never below it: 83.3 would read "84
  // km/h".
  EXPECT_EQ(target->text(), std::to_string(static_cast<int>(std::ceil(mode->speedLimit))) + " km/h");
  EXPECT_GT(mode->speedLimit, 60);
}

}  // namespace
}  // namespace vq
