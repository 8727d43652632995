// The stand-in ad SDK: loads arrive later on the frame loop, scripted failures fail, full-screen ads open,
// pay and close in that order after their time on screen, and a dropped ad hears nothing more.
#include "platform/services/AdsSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace vq {
namespace {

// Drives interstitial, rewarded and banner ads through the one shared SDK object on frames stepped
// by hand, so delays are counted in 0.1 s steps. Each test first writes its timings and outcomes
// into the SDK's script, because that is what decides how later loads and shows go. Handlers
// append to a list or set a flag, and the test steps frames before it checks what was heard and in
// which order. The fixture initialises the SDK before a test body runs, and one test undoes that
// on purpose.
class AdsSdkTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sdk = AdsSdk::Get();
    sdk->Initialize("app");
    Frames(1, 0.1f);
  }
  AdsSdk* sdk = nullptr;
};

TEST_F(AdsSdkTest, LoadsLandAfterTheirDelayAndScriptedFailuresCarryTheirMessage) {
  sdk->script.loadSeconds = 1.0;
  // Queued results are used up one per load, in order: the first load below fails with "No fill"
  // and the second one succeeds.
  sdk->QueueLoadResults(AdFormat::Interstitial, {"No fill", ""});
  InterstitialAd a("unit");
  std::vector<std::string> seen;
  a.OnAdLoaded() += [&] { seen.push_back("loaded"); };
  a.OnAdFailedToLoad() += [&](const std::string& m) { seen.push_back("failed " + m); };

  a.LoadAd(AdRequest::Builder().AddKeyword("game").AddExtra("color_bg", "9B30FF").Build());
  EXPECT_TRUE(seen.empty()) << "a load never answers inside the call";
  // Nine frames make 0.9 s, just short of the 1.0 s delay; the two after them make 1.1 s, so the
  // answer has a frame of slack.
  Frames(9, 0.1f);
  EXPECT_TRUE(seen.empty());
  Frames(2, 0.1f);
  ASSERT_EQ(seen, std::vector<std::string>{"failed No fill"});
  EXPECT_FALSE(a.IsLoaded());
  EXPECT_EQ(sdk->lastRequest().extras.at("color_bg"), "9B30FF");
  EXPECT_EQ(sdk->lastRequest().keywords, std::vector<std::string>{"game"});

  a.LoadAd(AdRequest{});
  Frames(11, 0.1f);
  EXPECT_EQ(seen.back(), "loaded");
  EXPECT_TRUE(a.IsLoaded());
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Interstitial), 2);
}

TEST_F(AdsSdkTest, LoadsBeforeInitialisationFail) {
  // Calling the base fixture's methods by qualified name restarts the engine without the
  // Initialize call in the SetUp above. The member sdk was fetched before the restart, so this
  // test leaves it alone.
  test::EngineTest::TearDown();
  test::EngineTest::SetUp();
  RewardedAd r("unit");
  std::string failure;
  r.OnAdFailedToLoad() += [&](const std::string& m) { failure = m; };
  r.LoadAd(AdRequest{});
  Frames(30, 0.1f);
  EXPECT_FALSE(failure.empty());
  EXPECT_FALSE(r.IsLoaded());
}

TEST_F(AdsSdkTest, RewardedAdOpensThenPaysThenClosesAfterItsTimeOnScreen) {
  sdk->script.loadSeconds = 0.2;
  sdk->script.showSeconds = 2.0;
  RewardedAd r("unit");
  std::vector<std::string> seen;
  r.OnAdOpening() += [&] { seen.push_back("opening"); };
  r.OnUserEarnedReward() += [&] { seen.push_back("reward"); };
  r.OnAdClosed() += [&] { seen.push_back("closed"); };
  r.LoadAd(AdRequest{});
  Frames(3, 0.1f);
  ASSERT_TRUE(r.IsLoaded());

  r.Show();
  EXPECT_TRUE(sdk->fullScreenShowing());
  Frames(1, 0.1f);
  EXPECT_EQ(seen, std::vector<std::string>{"opening"});
  Time::setTimeScale(0);  // the game pauses behind the ad; the ad runs on real time
  // These add 1.9 s after the frame that reported the opening, just short of the 2.0 s on screen;
  // two more take it to 2.1 s.
  Frames(19, 0.1f);
  EXPECT_EQ(seen.size(), 1u);
  Frames(2, 0.1f);
  EXPECT_EQ(seen, (std::vector<std::string>{"opening", "reward", "closed"}));
  EXPECT_FALSE(sdk->fullScreenShowing());
  EXPECT_FALSE(r.IsLoaded()) << "an ad shows once";
}

TEST_F(AdsSdkTest, FullScreenCasesTable) {
  struct Case {
    const char* name;
    bool load, watch;
    const char* showFailure;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      {"not loaded", false, true, "", {"failed to show"}},
      {"closed early", true, false, "", {"opening", "closed"}},
      {"scripted show failure", true, true, "Internal", {"failed to show"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script outlives a row, so every field the rows depend on is set again each time round.
    sdk->script.instantShow = true;
    sdk->script.loadSeconds = 0;
    sdk->script.watchToEnd = c.watch;
    if (*c.showFailure) sdk->QueueShowFailure(c.showFailure);
    RewardedAd r("unit");
    std::vector<std::string> seen;
    r.OnAdOpening() += [&] { seen.push_back("opening"); };
    r.OnUserEarnedReward() += [&] { seen.push_back("reward"); };
    r.OnAdClosed() += [&] { seen.push_back("closed"); };
    r.OnAdFailedToShow() += [&](const std::string&) { seen.push_back("failed to show"); };
    if (c.load) {
      r.LoadAd(AdRequest{});
      // Even with a delay of zero the load answers on a later frame, so Show needs this step
      // first.
      Frames(1, 0.1f);
    }
    r.Show();
    Frames(3, 0.1f);
    EXPECT_EQ(seen, c.expect);
  }
}

TEST_F(AdsSdkTest, ADroppedAdHearsNothingAndAHandlerMayDropItsOwnAd) {
  sdk->script.loadSeconds = 0.5;
  bool heard = false;
  {
    // The ad goes out of scope with its load still pending; the frames below run to 1.0 s, well
    // past the 0.5 s when it would have answered.
    InterstitialAd gone("unit");
    gone.OnAdLoaded() += [&] { heard = true; };
    gone.LoadAd(AdRequest{});
  }
  Frames(10, 0.1f);
  EXPECT_FALSE(heard);

  auto own = std::make_unique<InterstitialAd>("unit");
  int after = 0;
  // This destroys the ad while it is still notifying its handlers, so the notification must not
  // depend on the ad's own storage to reach the next handler.
  own->OnAdLoaded() += [&] { own.reset(); };
  own->OnAdLoaded() += [&] { ++after; };
  own->LoadAd(AdRequest{});
  Frames(10, 0.1f);
  EXPECT_EQ(own, nullptr);
  EXPECT_EQ(after, 1) << "the rest of the notification still runs";
}

TEST_F(AdsSdkTest, BannerAppearsOnlyWhenLoadedAndNotHidden) {
  sdk->script.loadSeconds = 0.5;
  BannerView b("unit", AdSize::Banner, AdPosition::Bottom);
  b.LoadAd(AdRequest{});
  // Hidden while the load is still under way: the load finishing must not bring the banner up by
  // itself.
  b.Hide();
  Frames(10, 0.1f);
  EXPECT_FALSE(sdk->bannerVisible());
  b.Show();
  EXPECT_TRUE(sdk->bannerVisible());
  b.Hide();
  EXPECT_FALSE(sdk->bannerVisible());

  // The first banner is hidden by now, so the SDK's single visible flag can only speak for this
  // one.
  BannerView early("unit", AdSize::Banner, AdPosition::Bottom);
  early.LoadAd(AdRequest{});
  early.Show();
  EXPECT_FALSE(sdk->bannerVisible()) << "nothing to show before it loads";
  Frames(10, 0.1f);
  EXPECT_TRUE(sdk->bannerVisible());
}

}  // namespace
}  // namespace vq
