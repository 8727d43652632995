// The ad controller over the stand-in SDK: one of each ad loaded at start, failed loads retried after
// 10, 20 then 30 s with only the first reported, interstitials capped by both clocks, rewarded ads paying
// before they close and replaced by a fresh object afterwards, and one controller across scene loads.
#include "game/ads/AdController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

struct FakeAnalytics : AdAnalytics {
  std::vector<std::string> events;
  void adFailToLoad(const std::string& kind, int cnt) override { events.push_back(kind + " " + std::to_string(cnt)); }
  void bannerAd(const std::string& r) override { events.push_back("banner " + r); }
};

class AdControllerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sdk = AdsSdk::Get();
    sdk->script.loadSeconds = 0.5;
    sdk->script.instantShow = true;
  }
  void TearDown() override {
    EngineTest::TearDown();
    EXPECT_EQ(AdController::instance, nullptr);
  }
  AdController* Make() {
    ad = GameObject::Create("AdController")->AddComponent<AdController>();
    ad->analytics = &analytics;
    return ad;
  }
  /// Runs game seconds at 10 frames a second.
  void Seconds(double s) { Frames(static_cast<int>(s * 10 + 0.5), 0.1f); }

  FakeAnalytics analytics;
  AdsSdk* sdk = nullptr;
  AdController* ad = nullptr;
};

TEST_F(AdControllerTest, StartLoadsOneOfEachAndOutlivesTheScene) {
  Make();
  Seconds(1);
  EXPECT_EQ(sdk->appId(), ad->androidAppId);
  EXPECT_TRUE(ad->_isBannerViewLoaded);
  ASSERT_NE(ad->normalInterstitial, nullptr);
  EXPECT_TRUE(ad->normalInterstitial->IsLoaded());
  EXPECT_TRUE(ad->isRewardedAdLoaded());
  EXPECT_FALSE(ad->_isRewardedAdRequesting);
  EXPECT_FALSE(sdk->bannerVisible()) << "the banner waits hidden until asked for";
  for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) EXPECT_EQ(sdk->loadsRequested(f), 1);
  const AdRequest& req = sdk->lastRequest();
  EXPECT_EQ(req.keywords, std::vector<std::string>{"game"});
  EXPECT_FALSE(req.childDirected);
  EXPECT_EQ(req.extras.at("color_bg"), "9B30FF");

  Log::ClearCaptured();
  ad->RequestRewardedAd();
  EXPECT_TRUE(Log::CapturedContains("AdController.RequestRewardedAd exists"));
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Rewarded), 1) << "a loaded ad is kept";
}

TEST_F(AdControllerTest, RewardedFailuresRetryAfterGrowingGameTimeDelaysAndOnlyTheFirstIsReported) {
  sdk->QueueLoadResults(AdFormat::Rewarded, {"No fill", "No fill", "No fill", "No fill", "No fill"});
  Make();
  Seconds(0.3);
  Log::ClearCaptured();
  ad->RequestRewardedAd();
  EXPECT_TRUE(Log::CapturedContains(" requesting")) << "a load under way is not doubled";
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Rewarded), 1);

  // When each retry went out, in seconds after the failure before it (a failure lands 0.5 s after its load).
  const int expected[] = {10, 20, 30, 30, 30};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Seconds(0.6);  // the failure lands
    EXPECT_EQ(ad->rewardedAdFailLoadNum, i + 1);
    const int loads = sdk->loadsRequested(AdFormat::Rewarded);
    double waited = 0.6;
    if (i == 2) {
      // Pausing the game holds the rewarded retry back.
      Time::setTimeScale(0);
      Seconds(60);
      EXPECT_EQ(sdk->loadsRequested(AdFormat::Rewarded), loads);
      Time::setTimeScale(1);
    }
    while (sdk->loadsRequested(AdFormat::Rewarded) == loads && waited < 60) {
      Seconds(0.1);
      waited += 0.1;
    }
    EXPECT_GE(waited, expected[i] - 0.6);
    EXPECT_LE(waited, expected[i] + 1.2) << "the check runs once a second";
  }
  Seconds(1);
  EXPECT_TRUE(ad->isRewardedAdLoaded()) << "the sixth load fills";
  int rewardReports = 0;
  for (auto& e : analytics.events) rewardReports += e == "reward 1";
  EXPECT_EQ(rewardReports, 1);
}

TEST_F(AdControllerTest, BannerAndInterstitialFailuresRetryInRealSecondsWithTheSameSteps) {
  sdk->QueueLoadResults(AdFormat::Banner, {"Network error", "Network error", "Network error"});
  sdk->QueueLoadResults(AdFormat::Interstitial, {"No fill"});
  Make();
  Seconds(1);
  EXPECT_EQ(ad->bannerFailLoadNum, 1);
  EXPECT_EQ(ad->interstitialFailLoadNum, 1);
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"banner 1", "interstitial 1"}));
  Seconds(10.2);
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Banner), 2);
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Interstitial), 2);
  Seconds(1);
  EXPECT_TRUE(ad->normalInterstitial->IsLoaded());
  Time::setTimeScale(0);  // a paused game does not stall the banner's retry
  Seconds(19.5);
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Banner), 3);
  Seconds(31);
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Banner), 4);
  Seconds(1);
  EXPECT_TRUE(ad->_isBannerViewLoaded);
  EXPECT_EQ(ad->bannerFailLoadNum, 3);
  EXPECT_EQ(analytics.events.size(), 2u);

  ad->ShowBanner();
  EXPECT_TRUE(sdk->bannerVisible());
  ad->HideBanner();
  EXPECT_FALSE(sdk->bannerVisible());
  EXPECT_EQ(analytics.events.back(), "banner show");
}

TEST_F(AdControllerTest, BannerReportsWhetherItCouldShow) {
  sdk->QueueLoadResults(AdFormat::Banner, {"No fill"});
  Make();
  ad->ShowBanner();
  EXPECT_EQ(analytics.events.back(), "banner err") << "before start-up there is no banner";
  Seconds(1);
  ad->ShowBanner();
  EXPECT_EQ(analytics.events.back(), "banner cant");
}

TEST_F(AdControllerTest, InterstitialsAreCappedByBothClocks) {
  Make();
  Seconds(1);
  ad->interstitialInterval = 180;
  ad->rewardedInterval = 210;
  EXPECT_EQ(ad->TryShowInterstitial(true), 3) << "right after start-up";
  Seconds(180);
  EXPECT_EQ(ad->TryShowInterstitial(false), 3) << "the rewarded clock also starts at creation";
  Seconds(30);
  EXPECT_EQ(ad->TryShowInterstitial(true), 1);
  EXPECT_EQ(ad->TryShowInterstitial(true), 1) << "a check changes nothing";
  EXPECT_EQ(sdk->fullScreenShowing(), false);

  EXPECT_EQ(ad->TryShowInterstitial(false), 1);
  EXPECT_TRUE(sdk->fullScreenShowing());
  Seconds(1);
  EXPECT_TRUE(ad->normalInterstitial->IsLoaded()) << "the next one loads after the close";
  Seconds(177);
  EXPECT_EQ(ad->TryShowInterstitial(true), 3);
  Seconds(3);
  EXPECT_EQ(ad->TryShowInterstitial(true), 1);

  // A rewarded ad opened now blocks interstitials for its own interval.
  ASSERT_TRUE(ad->ShowRewardedAd());
  Seconds(1);
  Seconds(209);
  EXPECT_EQ(ad->TryShowInterstitial(true), 3);
  Seconds(1.5);
  EXPECT_EQ(ad->TryShowInterstitial(true), 1);

  // Intervals as a scene may set them: none at all. A failed reload leaves nothing to show until its retry.
  ad->interstitialInterval = 0;
  ad->rewardedInterval = 0;
  sdk->QueueLoadResults(AdFormat::Interstitial, {"No fill"});
  EXPECT_EQ(ad->TryShowInterstitial(false), 1);
  Seconds(1.2);
  EXPECT_EQ(ad->TryShowInterstitial(false), 2);
  Seconds(10);
  EXPECT_EQ(ad->TryShowInterstitial(false), 1);
}

TEST_F(AdControllerTest, RewardedPaysThenClosesAndCallersGetAFreshObject) {
  Make();
  Seconds(1);
  RewardedAdObject* first = ad->getRewardedAd();
  ASSERT_TRUE(first && first->IsLoaded());
  std::vector<std::string> seen;
  first->addRewardedAdOnUserEarnedReward([&] { seen.push_back("reward"); });
  first->addRewardedAdOnAdClosed([&] {
    // The controller's own close ran first: the used ad is gone and the next is on its way.
    seen.push_back(ad->getRewardedAd() != first && ad->_isRewardedAdRequesting ? "closed after controller" : "closed");
  });
  EXPECT_TRUE(Log::CapturedContains("addRewardedAdOnUserEarnedReward"));
  EXPECT_TRUE(Log::CapturedContains("addRewardedAdOnAdClosed"));
  const double before = ad->lastRewardedShowTime;
  ASSERT_TRUE(ad->ShowRewardedAd());
  Seconds(0.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"reward", "closed after controller"}));
  EXPECT_GT(ad->lastRewardedShowTime, before);
  Seconds(1);
  RewardedAdObject* second = ad->getRewardedAd();
  ASSERT_TRUE(second && second->IsLoaded());
  EXPECT_NE(second, first) << "a new object, never the old address";

  // Showing the new one does not call the first ad's subscribers again; its reload then fails.
  sdk->QueueLoadResults(AdFormat::Rewarded, {"No fill"});
  ASSERT_TRUE(ad->ShowRewardedAd());
  Seconds(1);
  EXPECT_EQ(seen.size(), 2u);
  Log::ClearCaptured();
  EXPECT_FALSE(ad->ShowRewardedAd());
  EXPECT_TRUE(Log::CapturedContains("ShowRewardedAd not loaded"));
}

TEST_F(AdControllerTest, OneControllerSurvivesSceneLoadsAndADuplicateRemovesItself) {
  engine->RegisterScene("A", [](Scene&) {});
  engine->RegisterScene("B", [](Scene&) {
    GameObject::Create("AdController")->AddComponent<AdController>();
  });
  SceneManager::LoadScene("A");
  Seconds(0.1);
  Make();
  Seconds(1);
  AdController* first = ad;
  const double created = first->lastInterstitialTime;
  SceneManager::LoadScene("B");
  Seconds(1);
  EXPECT_EQ(AdController::instance, first);
  EXPECT_EQ(engine->FindObjectsOfType<AdController>().size(), 1u);
  EXPECT_EQ(first->lastInterstitialTime, created);
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Rewarded), 1) << "the duplicate loads nothing";
}

}  // namespace
}  // namespace vq
