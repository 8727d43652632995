// The revive rules on their own, against scripted ads, analytics, dialogs and records.
#include <gtest/gtest.h>

#include "../RaceFakes.h"
#include "game/race/session/ReviveFlow.h"

namespace vq::test {
namespace {

// GoogleTest builds a new fixture for each test, so the revive counters and the fakes' logs start
// fresh in each one.
struct ReviveFlowTest : ::testing::Test {
  ReviveFlow flow;
  FakeAds ads;
  FakeAnalytics analytics;
  FakeDialogs dialogs;
  FakeRecords records;
  int subscribed = 0;

  // The services are pointers to the fixture's fakes, so a test can leave one out by setting its
  // pointer to null.
  ReviveFlow::Services All() { return {&ads, &analytics, &dialogs, &records}; }
  void PressAd(const ReviveFlow::Services& s) {
    flow.PressAd(s, "ENDLESS", [this](RewardedAdObject&) { ++subscribed; });
  }
};

TEST_F(ReviveFlowTest, ThePriceRisesWithPaidRevivesOnlyAndStaysWithinTwentyToFifty) {
  struct Case {
    int revives, rewardedAds, price;
  };
  // The price is 20 plus 5 for each revive not paid by an ad, held between 20 and 50. Four revives
  // with two by ads give 20 + 2 x 5 = 30, nine paid ones would give 65 and stop at 50, and more
  // ads than revives still cost 20.
  for (Case c : {Case{0, 0, 20}, Case{1, 0, 25}, Case{6, 0, 50}, Case{9, 0, 50}, Case{3, 3, 20}, Case{4, 2, 30},
                 Case{1, 5, 20}}) {
    SCOPED_TRACE(testing::Message() << c.revives << " revives, " << c.rewardedAds << " by ads");
    flow.reviveNum = c.revives;
    flow.reviveAdRewarded = c.rewardedAds;
    EXPECT_EQ(flow.Price(), c.price);
  }
}

TEST_F(ReviveFlowTest, AnAdIsShownWhenLoadedAndEachAdObjectIsSubscribedOnce) {
  flow.reviveCant = 4;
  PressAd(All());
  PressAd(All());
  EXPECT_EQ(ads.shows, 2);
  EXPECT_EQ(subscribed, 1) << "the same ad object keeps its handlers";
  EXPECT_EQ(flow.reviveCant, 0) << "an ad shown clears the misses";
  // This fake brings its own ad object, which has no handlers yet, so the callback has to run once
  // more.
  FakeAds other;
  PressAd({&other, &analytics, &dialogs, &records});
  EXPECT_EQ(subscribed, 2) << "a new ad object is subscribed";
  EXPECT_EQ(analytics.events, (std::vector<std::string>(3, "reward_ad_touch ENDLESS")));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ReviveFlowTest, WithoutALoadedAdThePressIsCountedAndThePlayerToldToWait) {
  for (bool noService : {false, true}) {
    SCOPED_TRACE(noService);
    // A fresh flow puts the miss count back to zero for the second round. The analytics log is not
    // cleared, which is why its last entry is checked below.
    flow = ReviveFlow{};
    dialogs.shown.clear();
    ads.ad.loaded = false;
    ReviveFlow::Services s = All();
    if (noService) s.ads = nullptr;
    PressAd(s);
    PressAd(s);
    EXPECT_EQ(flow.reviveCant, 2);
    EXPECT_EQ(ads.shows, 0);
    EXPECT_EQ(subscribed, 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0], std::make_pair(std::string("Ad is loading"), 3.0f));
    EXPECT_EQ(analytics.events.back(), "reward_ad_cant_watch ENDLESS");
  }
  flow = ReviveFlow{};
  PressAd({});  // no service at all: counted, nothing else to reach
  EXPECT_EQ(flow.reviveCant, 1);
}

TEST_F(ReviveFlowTest, OnlyAnAdWatchedToTheRewardRevivesAndOnlyThatKeepsThePrice) {
  flow.reviveNum = 2;  // two gem revives: 30 now
  EXPECT_FALSE(flow.AdClosed()) << "closed before the reward";
  EXPECT_EQ(flow.Price(), 30);
  // The reward arrives before the ad closes. AdClosed reports it and clears the flag, so one
  // reward cannot pay for two ads.
  flow.RewardEarned(All(), "TIME");
  EXPECT_EQ(analytics.events.back(), "reward_ad_complete TIME");
  EXPECT_TRUE(flow.AdClosed());
  EXPECT_FALSE(flow.isRewardedAdFinished) << "the next ad starts unpaid";
  flow.Revived();
  // Two ads were closed but one was earned, and the counters keep these apart. After Revived the
  // price is 20 + (3 - 1) x 5 = 30, as before.
  EXPECT_EQ(flow.reviveAd, 2);
  EXPECT_EQ(flow.reviveAdRewarded, 1);
  EXPECT_EQ(flow.Price(), 30) << "a revive paid by an ad does not raise the price";
}

TEST_F(ReviveFlowTest, GemsPayThePriceWithTheRaceAndReviveNumberAsNote) {
  // 45 gems cover exactly the first two prices, 20 and 25. PressGems takes the payment and Revived
  // counts the revive, so the price and the number in the note move on only after both calls.
  records.gems = 45;
  EXPECT_TRUE(flow.PressGems(All(), 9902));
  flow.Revived();
  EXPECT_TRUE(flow.PressGems(All(), 9902));
  flow.Revived();
  EXPECT_FALSE(flow.PressGems(All(), 9902)) << "30 gems asked, 0 left";
  EXPECT_EQ(records.gems, 0);
  EXPECT_EQ(flow.reviveGem, 45);
  EXPECT_EQ(records.gemNotes, (std::vector<std::string>{"9902_1", "9902_2"}));
  EXPECT_FALSE(flow.PressGems({}, 9902)) << "no records: nothing paid";
}

}  // namespace
}  // namespace vq::test
