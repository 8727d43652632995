// The online panels in the real home scene: the menu's leaderboard button opens the leaderboard with its
// mode tabs, and the daily rewards open by themselves once one is due.
#include <gtest/gtest.h>

#include <functional>

#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/online/LoginRewardController.h"
#include "game/online/LoginRewardLayer.h"
#include "game/online/RankLevelTab.h"
#include "game/online/RankPracticePanel.h"
#include "game/online/TimeManager.h"
#include "platform/core/Engine.h"
#include "support/GameScenesTest.h"

namespace vq::test {
namespace {

// Tests the leaderboard and the daily reward panel in the loaded home scene, without a server. A
// reward becomes due from two pieces of state, the controller's reward list and the TimeManager's
// clock, so the tests fill the list first and set the clock at the moment the reward should come
// due. Frames then run to let the menu react, and the panel's active flag is the result.
class HomeOnlinePanelsTest : public GameScenesTest {
 protected:
  void SetUp() override {
    GameScenesTest::SetUp();
    RacingGameConfig::SetHomeUrl("http://127.0.0.1:1/velquora");  // nothing listens: fetches fail at once
    TimeManager::getInstance()->Reset();
  }
  // The clock and the home address are shared by the whole process, so both are put back for the
  // tests that run afterwards.
  void TearDown() override {
    GameScenesTest::TearDown();
    TimeManager::getInstance()->Reset();
    RacingGameConfig::SetHomeUrl(RacingGameConfig::DEFAULT_HOME_URL);
  }
  MainMenu* Menu() const {
    for (HomeContext* c : FindObjectsOfType<HomeContext>()) return c->mainMenu.get();
    return nullptr;
  }
};

TEST_F(HomeOnlinePanelsTest, TheMenuOpensTheLeaderboardAndADueRewardOpensItself) {
  engine->LoadScene(content::HOME_SCENE);
  Frames(3);
  MainMenu* menu = Menu();
  ASSERT_TRUE(menu);
  GameObject* rank = menu->rankPanel.get();
  GameObject* daily = menu->loginRewardPanel.get();
  ASSERT_TRUE(rank);
  ASSERT_TRUE(daily);
  EXPECT_FALSE(rank->activeSelf());
  EXPECT_FALSE(daily->activeSelf()) << "nothing is due before the rewards and the clock are known";

  menu->ShowRankPanel();
  Frames(2);
  EXPECT_TRUE(rank->activeSelf());
  EXPECT_EQ(rank->GetComponentsInChildren<RankLevelTab>().size(), 4u);
  EXPECT_EQ(rank->GetComponent<RankPracticePanel>()->level, 9901);
  menu->HidePanels();
  EXPECT_FALSE(rank->activeSelf());

  ASSERT_TRUE(LoginRewardController::instance);
  // Each inner list is one reward entry holding a single item, so the two entries here become the
  // two items counted in the panel below.
  LoginRewardController::instance->rewardList = {{RewardItem{MoneyType::COIN, 500, 0}},
                                                  {RewardItem{MoneyType::COIN, 1000, 0}}};
  TimeManager::getInstance()->SetDateTime(DateTime::FromParts(2025, 3, 4, 12));
  Frames(40, 0.05f);
  ASSERT_TRUE(daily->activeSelf()) << "a due reward opens the panel";
  EXPECT_EQ(daily->GetComponent<LoginRewardLayer>()->items.size(), 2u);
}

TEST_F(HomeOnlinePanelsTest, ADueRewardWaitsWhileThePlayerIsInAnotherPanelOrTheGarage) {
  engine->LoadScene(content::HOME_SCENE);
  Frames(3);
  ASSERT_TRUE(LoginRewardController::instance);
  LoginRewardController::instance->rewardList = {{RewardItem{MoneyType::COIN, 500, 0}}};
  // Declared outside the loop and captured by reference: the table is built once, while every case
  // loads the scene again and has to act on the new menu.
  MainMenu* menu = nullptr;
  GameObject* daily = nullptr;
  struct Case {
    const char* busy;
    std::function<void()> open, close;
  };
  const Case cases[] = {
      {"the leaderboard", [&] { menu->ShowRankPanel(); }, [&] { menu->HidePanels(); }},
      {"the settings", [&] { menu->ShowSettingPanel(); }, [&] { menu->HidePanels(); }},
      {"the garage", [&] { menu->StartEditing(); }, [&] { menu->EndEditing(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busy);
    // Must come before the load. With the clock still set from the previous case, the reward would
    // already be due on the free home screen and the panel could open before the player is busy.
    TimeManager::getInstance()->Reset();  // nothing is due until the player is busy
    engine->LoadScene(content::HOME_SCENE);
    Frames(3);
    menu = Menu();
    daily = menu->loginRewardPanel.get();
    ASSERT_FALSE(daily->activeSelf());
    // The player has to be busy before the clock is set, or the reward would come due over a free
    // home screen.
    c.open();
    TimeManager::getInstance()->SetDateTime(DateTime::FromParts(2025, 3, 4, 12));
    // As long as the wait after closing, in which the panel does open; a shorter one could pass
    // merely because the panel had not had time to appear.
    Frames(40, 0.05f);
    EXPECT_FALSE(daily->activeSelf()) << "not over what the player is looking at";
    c.close();
    Frames(40, 0.05f);
    EXPECT_TRUE(daily->activeSelf()) << "once the home screen is free again";
  }
}

}  // namespace
}  // namespace vq::test
