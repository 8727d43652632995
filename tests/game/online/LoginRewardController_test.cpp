// The login-reward client and the calendar its panel follows: the fetch waits for a player id, retries
// a network error after 30 s and takes the cycle and the streak bonuses; days are backend calendar days.
#include "game/online/LoginRewardController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OnlineTest.h"
#include "game/data/DataPlayer.h"
#include "game/online/LoginRewardRules.h"
#include "game/online/TimeManager.h"
#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

class LoginRewardControllerTest : public test::OnlineTest {
 protected:
  // The recorder is plugged in before the caller steps a frame, so failures reported from the
  // first frame on land in analytics.fails.
  LoginRewardController* Start() {
    auto* c = Make<LoginRewardController>("LoginRewardController");
    c->analytics.Use(analytics);
    return c;
  }
  test::RecordingAnalytics analytics;
};

TEST_F(LoginRewardControllerTest, TheFetchWaitsForAPlayerIdInFiveSecondStepsOfRealTime) {
  // The three days differ on purpose: one currency, then a currency together with an item, then an
  // entry without "n". The two streak lists differ only in their amounts, 1 and 3, so the checks
  // below can tell which one was picked.
  backend->SetLoginReward(R"({"ret":0,
      "rewards":[[{"t":2,"n":500}],[{"t":1,"n":5},{"i":3,"n":2}],[{"t":2}]],
      "streak_bonus":[[{"t":1,"n":1}],[{"t":1,"n":3}]]})");
  LoginRewardController* c = Start();
  Time::setTimeScale(0);  // the wait for an id runs in real time
  // The client looks for an id at 0, 5 and 10 s and finds none, so stopping at 12 s leaves the
  // test between two looks.
  Lockstep(12);
  EXPECT_EQ(Requests("/loginreward"), 0u);
  // The id appears at 12 s, but nothing wakes the client: it is noticed only at the next look. 12
  // + 2.9 = 14.9 s is still too early, and another 0.2 s passes the 15 s mark.
  LogIn(4294967301);
  Lockstep(2.9f);
  EXPECT_EQ(Requests("/loginreward"), 0u) << "the next look is at 15 s";
  Lockstep(0.2f);
  Time::setTimeScale(1);
  ASSERT_EQ(Requests("/loginreward"), 1u);
  // One request has been asserted above, which makes the index 0 valid here.
  const auto r = backend->server.requestsTo("/velquora/loginreward")[0];
  std::vector<std::string> keys;
  for (const auto& [k, v] : r.query) keys.push_back(k);
  // Comparing vectors pins the order of the query parameters as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"uid", "ver", "did", "model"}));
  EXPECT_EQ(r.Q("uid"), "4294967301");
  EXPECT_EQ(r.Q("ver"), Application::version());
  EXPECT_EQ(r.Q("did"), Application::deviceUniqueIdentifier());
  EXPECT_EQ(r.Q("model"), Application::deviceModel());
  // Only the start of the logged address is compared; the parameters after the uid are left open.
  EXPECT_TRUE(Log::CapturedContains("LoginReward._Request : " + backend->base() + "/loginreward?uid=4294967301"));

  ASSERT_EQ(c->RewardList().size(), 3u);
  EXPECT_EQ(c->rewardList[0][0].type, MoneyType::COIN);
  EXPECT_EQ(c->rewardList[0][0].num, 500);
  ASSERT_EQ(c->rewardList[1].size(), 2u);
  EXPECT_EQ(c->rewardList[1][1].type, MoneyType::ITEM);
  EXPECT_EQ(c->rewardList[1][1].itemId, 3);
  EXPECT_EQ(c->rewardList[1][1].num, 2);
  // The reader has to write this 0 itself, since a default RewardItem starts with num 1.
  EXPECT_EQ(c->rewardList[2][0].num, 0) << "no amount is 0";
  ASSERT_EQ(c->StreakBonus().size(), 2u);
  // The argument is the length of the streak, counted from 1. With two bonuses, 0 has none, 1 and
  // 2 pick entries 0 and 1, and 9 is held to the last entry, whose amount is 3.
  EXPECT_FALSE(c->getStreakBonus(0));
  EXPECT_EQ(c->getStreakBonus(1)->at(0).num, 1);
  EXPECT_EQ(c->getStreakBonus(2)->at(0).num, 3);
  EXPECT_EQ(c->getStreakBonus(9)->at(0).num, 3) << "a longer streak shows the last bonus";
  // A minute is twice the 30 s retry delay, so a client that kept asking after a success would
  // show up here.
  Lockstep(60);
  EXPECT_EQ(Requests("/loginreward"), 1u) << "once per run";
}

TEST_F(LoginRewardControllerTest, NetworkErrorsRetryAfterThirtySecondsAndRefusalsLeaveTheLists) {
  LogIn();
  // The fault is used up by the first request; the second one gets the refusal set below.
  backend->server.SetFault(test::Fault::NeverAnswer, 1, "/velquora/loginreward");
  HttpSettings quick;
  // Lockstep waits in real time for each transfer, so a short timeout ends the unanswered request
  // after 200 ms instead of the 3 s from SetUp.
  quick.totalTimeoutMs = 200;
  Http::Configure(quick);
  LoginRewardController* c = Start();
  // A known entry is put in first, because an empty list could not show whether the refusal, which
  // carries an empty "rewards", had overwritten it.
  c->rewardList = {{RewardItem{MoneyType::GEM, 9}}};
  backend->SetLoginReward(R"({"ret":3,"rewards":[]})");
  // This stops as soon as the second request has reached the server; 40 s is only the upper bound
  // for a retry due after 30 s.
  LockstepUntil([&] { return Requests("/loginreward") == 2; }, 40);
  // A reply is read on a frame after its request, so the extra frames let the client handle the
  // refusal. Without them the list check below could pass before the reply was looked at.
  Lockstep(DT * 2);
  EXPECT_EQ(Requests("/loginreward"), 2u);
  EXPECT_NEAR(Gaps("/loginreward").at(0), 30, 0.5);
  EXPECT_TRUE(Log::CapturedContains("LoginReward._Request Web Error: "));
  ASSERT_EQ(c->rewardList.size(), 1u) << "a refusal leaves the lists as they were";

  // The result tells whether the text could be read, not whether the backend agreed: JSON without
  // "ret" answers true but is reported as a failure, while HTML answers false.
  EXPECT_TRUE(c->TakeReply(R"({"rewards":[]})"));
  // Exactly one entry also shows that neither the network error nor the refusal with status 3 was
  // reported.
  EXPECT_EQ(analytics.fails, std::vector<std::string>{"login"});
  EXPECT_EQ(c->rewardList.size(), 1u);
  EXPECT_FALSE(c->TakeReply("<html>"));
  // The two lists are taken independently, so a reply with only streak bonuses replaces those and
  // leaves the rewards alone.
  EXPECT_TRUE(c->TakeReply(R"({"ret":0,"streak_bonus":[[{"t":1,"n":2}]]})"));
  EXPECT_EQ(c->rewardList.size(), 1u) << "a reply without rewards keeps them";
  EXPECT_EQ(c->streakBonus.size(), 1u);
}

TEST(LoginRewardReaders, ItemsCurrenciesAndAmounts) {
  using nlohmann::json;
  // An entry with "i" is an item and the number is its id; one with "t" is a currency, and its
  // itemId stays 0.
  const RewardItem item = LoginRewardController::RewardItemFromNode(json::parse(R"({"i":3,"n":2})"));
  EXPECT_EQ(item.type, MoneyType::ITEM);
  EXPECT_EQ(item.itemId, 3);
  EXPECT_EQ(item.num, 2);
  const RewardItem coins = LoginRewardController::RewardItemFromNode(json::parse(R"({"t":2,"n":500})"));
  EXPECT_EQ(coins.type, MoneyType::COIN);
  EXPECT_EQ(coins.num, 500);
  EXPECT_EQ(coins.itemId, 0);
  EXPECT_EQ(RewardItem{}.num, 1) << "a fresh entry is one of nothing";
  EXPECT_EQ(LoginRewardController::RewardsItemFromArray(json::parse(R"([{"t":1,"n":1},{"t":2,"n":2}])")).size(), 2u);
  // An object where an array is expected gives an empty list instead of an error.
  EXPECT_TRUE(LoginRewardController::RewardsItemFromArray(json::parse(R"({"t":1})")).empty());
}

TEST(LoginRewardRules, DaysAreCalendarDatesOfTheBackendClock) {
  using namespace login_reward;
  EXPECT_TRUE(SameDay(DateTime::FromParts(2025, 1, 5, 0, 0, 1), DateTime::FromParts(2025, 1, 5, 23, 59, 59)));
  EXPECT_FALSE(SameDay(DateTime::FromParts(2025, 1, 5, 10), DateTime::FromParts(2025, 2, 5, 10)))
      << "5 January and 5 February are different days";
  // Only the dates count, not the hours between: two minutes across midnight continue the streak,
  // while 24 hours and two minutes that skip 6 January break it.
  EXPECT_FALSE(StreakBroken(DateTime::FromParts(2025, 1, 5, 23, 59), DateTime::FromParts(2025, 1, 6, 0, 1)));
  EXPECT_TRUE(StreakBroken(DateTime::FromParts(2025, 1, 5, 23, 59), DateTime::FromParts(2025, 1, 7, 0, 1)));
  EXPECT_TRUE(StreakBroken(DateTime::Epoch(), DateTime::FromParts(2025, 1, 7)));
  EXPECT_EQ(CountdownToMidnight(DateTime::FromParts(2025, 1, 5, 10, 0, 0)), "14:00:00");
  // Half a second is left, and the fraction is dropped rather than rounded up to 00:00:01.
  EXPECT_EQ(CountdownToMidnight(DateTime::FromParts(2025, 1, 5, 23, 59, 59).AddMilliseconds(500)), "00:00:00");
  // Exactly at midnight the countdown shows zero, not 24:00:00.
  EXPECT_EQ(CountdownToMidnight(DateTime::FromParts(2025, 1, 5, 0, 0, 0)), "00:00:00");
  EXPECT_EQ(CountdownToMidnight(DateTime::FromParts(2025, 1, 5, 0, 0, 1)), "23:59:59");
}

TEST(LoginRewardRules, EachDayItemFollowsTheLastClaimedDay) {
  using namespace login_reward;
  struct Case {
    int day, last;
    bool today;
    DayItemState want;
    bool claimable;
  };
  // The three flags in braces are availableIn, buttonEnabled and claimed, followed by the expected
  // CanClaim. The claimable day is last + 1, unless a claim was already made today: with last 1,
  // day 2 is claimable only when today is false.
  const Case cases[] = {
      // a fresh player: day 1 claimable, day 2 counts down, nothing claimed
      {1, 0, false, {false, true, false}, true},
      {2, 0, false, {true, false, false}, false},
      {3, 0, false, {false, false, false}, false},
      // day 1 claimed today: it is marked, day 2 counts down and waits for tomorrow
      {1, 1, true, {false, true, true}, false},
      {2, 1, true, {true, false, false}, false},
      // the next backend day: day 2 is claimable
      {2, 1, false, {false, true, false}, true},
      {3, 1, false, {true, false, false}, false},
  };
  for (const Case& c : cases) {
    const DayItemState s = ItemState(c.day, c.last, c.today);
    EXPECT_EQ(s.availableIn, c.want.availableIn) << "day " << c.day << " last " << c.last << " today " << c.today;
    EXPECT_EQ(s.buttonEnabled, c.want.buttonEnabled) << "day " << c.day << " last " << c.last;
    EXPECT_EQ(s.claimed, c.want.claimed) << "day " << c.day << " last " << c.last;
    // This is checked apart from buttonEnabled because the two can differ: day 1 claimed today
    // keeps its button enabled but cannot be claimed again.
    EXPECT_EQ(CanClaim(c.day, c.last, c.today), c.claimable) << "day " << c.day << " last " << c.last;
  }
}

}  // namespace
}  // namespace vq
