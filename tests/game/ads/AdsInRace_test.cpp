// Ads in a running race scene started on its own: the scene brings its ad controller, a crash is revived
// by watching the rewarded ad, the pause menu shows the banner and hides it again, and the result panel's
// ad doubles the coins.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "game/ads/AdController.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/panels/PauseMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Button.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

// StartRace has to come first in a test, because gm stays null until the scene is running. The
// lookups go by object name, so renaming a button or an ad object in the scene breaks these tests.
class AdsInRaceTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The controller is shut down before and after each test, so one left by another test can't
    // lend its data to this one.
    DBController::Shutdown();
    // The mode is stored before StartRace loads the scene. 9901 is the code that RacingGameConfig
    // names "Endless".
    Prefs::SetInt("single_play_mode", 9901);
    content::RegisterScenes(*engine, {.standInRider = true});
  }
  void TearDown() override {
    // The engine goes first, so the scene's objects are gone before the database controller is
    // shut down.
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }
  void StartRace(bool fill) {
    // The fill has to be scripted before the scene loads, as the ads may be requested while the
    // race starts up.
    AdsSdk::Get()->script.fill = fill;
    engine->LoadScene(content::SINGLE_PLAY_SCENE);
    // 300 frames of 1/60 s make five simulated seconds, by which time the race must have reached
    // the playing state.
    Frames(60 * 5, 1.0f / 60);
    ASSERT_NE(AdController::instance, nullptr);
    RaceContext* race = RaceContext::OfActiveScene();
    ASSERT_NE(race, nullptr);
    ASSERT_NE(race->ads.get(), nullptr) << "the race reaches the running ad controller";
    gm = race->gameManager.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->IsPlaying());
  }
  // Returns the first match or null. Inactive objects are found too: the tests still read
  // AdFullScreen and AdBanner through it after they were hidden.
  static GameObject* ObjectNamed(const std::string& name) {
    for (auto& o : Engine::current()->objects())
      if (o->name() == name) return o.get();
    return nullptr;
  }
  // A hit may be a hidden button, so callers check activeInHierarchy where visibility matters.
  static Button* ButtonNamed(const std::string& name) {
    for (Button* b : FindObjectsOfType<Button>(true))
      if (b->gameObject()->name() == name) return b;
    return nullptr;
  }
  GameManager* gm = nullptr;
};

TEST_F(AdsInRaceTest, ACrashIsRevivedByWatchingTheRewardedAd) {
  StartRace(true);
  ASSERT_TRUE(AdController::instance->isRewardedAdLoaded());
  // The second round shows that handlers don't pile up. After crash 2 the reward count must be 2;
  // a handler attached twice to the new ad would make it 3.
  for (int crash = 1; crash <= 2; ++crash) {
    SCOPED_TRACE(crash);
    gm->GameOver();
    ASSERT_EQ(gm->state, GameManager::RacingGameState::OVER);
    Frames(30, 1.0f / 60);
    Button* revive = ButtonNamed("ReviveAd");
    ASSERT_TRUE(revive && revive->gameObject()->activeInHierarchy());
    revive->Click();
    EXPECT_TRUE(AdsSdk::Get()->fullScreenShowing());
    // One second after the click the ad must still be running. The 90 frames further down bring
    // the total to 2.5 s, by which time it has closed and paid.
    Frames(60, 1.0f / 60);
    ASSERT_NE(ObjectNamed("AdFullScreen"), nullptr);
    EXPECT_TRUE(ObjectNamed("AdFullScreen")->activeSelf()) << "the ad covers the race";
    EXPECT_EQ(gm->state, GameManager::RacingGameState::OVER) << "the ad is still on screen";
    Frames(90, 1.0f / 60);
    EXPECT_TRUE(gm->IsPlaying()) << "the reward paid, the bike is back";
    EXPECT_EQ(gm->revive().reviveAd, crash);
    EXPECT_EQ(gm->revive().reviveAdRewarded, crash) << "each new ad object got the race's handlers once";
    EXPECT_FALSE(gm->sceneRefs.revivePanel->activeSelf());
    EXPECT_FALSE(ObjectNamed("AdFullScreen")->activeSelf());
    Frames(60 * 3, 1.0f / 60);  // the next ad loads meanwhile
  }
}

TEST_F(AdsInRaceTest, WithNoAdFilledTheReviveWaitsAndThePlayerMayGiveUp) {
  StartRace(false);
  EXPECT_FALSE(AdController::instance->isRewardedAdLoaded());
  gm->GameOver();
  Frames(30, 1.0f / 60);
  ButtonNamed("ReviveAd")->Click();
  Frames(60 * 4, 1.0f / 60);
  EXPECT_EQ(gm->state, GameManager::RacingGameState::OVER);
  EXPECT_EQ(gm->revive().reviveCant, 1);
  // Only a lower bound, because the number of failed loads depends on how often the controller
  // retries in these seconds.
  EXPECT_GE(AdController::instance->rewardedAdFailLoadNum, 1);
  // No frame runs between this click and the check, so giving up must end the race at once.
  ButtonNamed("GiveUp")->Click();
  EXPECT_EQ(gm->state, GameManager::RacingGameState::END);
}

TEST_F(AdsInRaceTest, PauseShowsTheBannerResumeHidesItAndTheResultAdDoublesTheCoins) {
  StartRace(true);
  AdsSdk* sdk = AdsSdk::Get();
  auto* pause = FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(sdk->bannerVisible());
  pause->Pause();
  // The SDK's state changes inside Pause itself, while the AdBanner object is checked one frame
  // later.
  EXPECT_TRUE(sdk->bannerVisible());
  Frames(1, 1.0f / 60);
  EXPECT_TRUE(ObjectNamed("AdBanner")->activeSelf());
  ButtonNamed("Resume")->Click();
  EXPECT_FALSE(sdk->bannerVisible());
  Frames(1, 1.0f / 60);
  EXPECT_FALSE(ObjectNamed("AdBanner")->activeSelf());

  pause->Pause();
  // Read before Exit, because the reward is paid during that click. With 100 coins and a reward of
  // 30, the count goes to 130 here and to 160 after the ad.
  const int64_t before = DataPlayer::getInstance()->getNumCoin();
  ButtonNamed("Exit")->Click();
  EXPECT_FALSE(sdk->bannerVisible()) << "the pause menu closed with the race";
  ASSERT_EQ(gm->state, GameManager::RacingGameState::END);
  const int reward = gm->coinReward;
  ASSERT_GT(reward, 0);
  EXPECT_EQ(DataPlayer::getInstance()->getNumCoin(), before + reward);
  // Four seconds for the result panel to bring up its Double button.
  Frames(240, 1.0f / 60);
  Button* dbl = ButtonNamed("Double");
  ASSERT_TRUE(dbl && dbl->gameObject()->activeInHierarchy());
  // Emptied so that the line looked for below can only come from this ad.
  Log::ClearCaptured();
  dbl->Click();
  Frames(60 * 3, 1.0f / 60);
  EXPECT_EQ(DataPlayer::getInstance()->getNumCoin(), before + 2 * reward);
  EXPECT_TRUE(Log::CapturedContains("GameOverPanel.HandleRewardedAdWatchComplete event received"));
}

}  // namespace
}  // namespace vq
