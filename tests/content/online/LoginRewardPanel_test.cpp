// The daily login-reward panel as laid out, on a real player record: which day is claimable, what a
// claim credits and books, the countdown to the backend's midnight, streaks, the cycle starting over,
// and the panel opening by itself when a reward is due.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "content/online/OnlinePanels.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/online/LoginRewardAutoOpen.h"
#include "game/online/LoginRewardController.h"
#include "game/online/LoginRewardItem.h"
#include "game/online/LoginRewardLayer.h"
#include "game/online/LoginRewardRules.h"
#include "game/online/ProfileController.h"
#include "game/online/RewardItems_1.h"
#include "game/online/TimeManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

// Each test starts from a loaded player profile, a reward table filled by hand and a fixed clock.
// The tests then change the table, the stored player fields or the clock and call Open() again,
// because a newly built panel is what takes up the changed state.
class LoginRewardPanelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The database and the clock are reached through getInstance(), so they can carry state from
    // one test into the next. Both are cleared before the profile is loaded.
    DBController::Shutdown();
    TimeManager::getInstance()->Reset();
    GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
    ProfileController::LoadLocalProfile();
    player = DataPlayer::getInstance();
    rewards = GameObject::Create("LoginRewardController")->AddComponent<LoginRewardController>();
    // With the request at start switched off, the table filled in below stays the one the panel
    // reads.
    rewards->requestOnStart = false;
    // Index d - 1 holds day d, and a day is a list of rewards. Day 1 pays 100 coins, day 7 pays
    // 700.
    for (int d = 1; d <= 7; ++d) rewards->rewardList.push_back({RewardItem{MoneyType::COIN, 100 * d, 0}});
    // Day 3 now pays 300 coins and 5 gems. The coins stay first in the list, and "300" is the
    // number the panel is expected to show for that day.
    rewards->rewardList[2].push_back(RewardItem{MoneyType::GEM, 5, 0});
    // Day 4 puts an item before its 50 coins, so a test can tell what a claim credits from what
    // the panel merely draws.
    rewards->rewardList[3] = {RewardItem{MoneyType::ITEM, 2, 3}, RewardItem{MoneyType::COIN, 50, 0}};
    rewards->streakBonus = {{RewardItem{MoneyType::GEM, 1, 0}}, {RewardItem{MoneyType::GEM, 2, 0}}};
    canvas = CreateCanvas("Canvas");
    // Ten in the morning leaves exactly 14 hours until midnight, which gives the "14:00:00"
    // expected on day 2's countdown.
    SetNow(DateTime::FromParts(2025, 1, 5, 10, 0, 0));
  }
  void TearDown() override {
    // The engine goes first, so the scene's objects are torn down while the database and the clock
    // still exist.
    engine.reset();
    DBController::Shutdown();
    TimeManager::getInstance()->Reset();
    EngineTest::TearDown();
  }
  void SetNow(DateTime t) { TimeManager::getInstance()->SetDateTime(t); }
  /// A new panel, as a new home scene would make it, shown.
  LoginRewardLayer* Open() {
    // The panel of an earlier call goes away here, and its layer with it. A test that opens again
    // must take the returned pointer and drop the old one.
    if (panelObject) Destroy(panelObject);
    panelObject = content::BuildLoginRewardPanel(canvas->transform());
    panelObject->SetActive(true);
    Frames(1);
    return panelObject->GetComponent<LoginRewardLayer>();
  }
  // Days count from 1 and items from 0. at() throws for a day outside the list instead of reading
  // past its end.
  LoginRewardItem* Day(LoginRewardLayer* l, int d) { return l->items.at(static_cast<size_t>(d - 1)).get(); }
  // Goes through the button, as a touch would. Tests that call OnClick() on the day itself reach
  // its handler past the button, so the handler's own refusal is checked too.
  void Tap(LoginRewardLayer* l, int d) {
    Day(l, d)->button->Click();
    Frames(1);
  }
  // Counts bookings of event 31 whose note names the day, such as "d:1". It reads over a second,
  // read-only connection, so it sees what has been committed to the file and not what is still
  // pending.
  int64_t LedgerRows(const std::string& note) {
    SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COUNT(*) FROM t_booking WHERE event = 31 AND note = ?");
    q.bind(1, note);
    // COUNT(*) yields one row even when nothing matches, so a single step is enough and a missing
    // booking reads as 0.
    q.executeStep();
    return q.getColumn(0).getInt64();
  }

  DataPlayer* player = nullptr;
  LoginRewardController* rewards = nullptr;
  Canvas* canvas = nullptr;
  GameObject* panelObject = nullptr;
};

TEST_F(LoginRewardPanelTest, AFreshPlayerClaimsDayOneThenWaitsForTheBackendsMidnight) {
  LoginRewardLayer* l = Open();
  ASSERT_EQ(l->items.size(), 7u);
  EXPECT_TRUE(Day(l, 1)->button->interactable());
  EXPECT_FALSE(Day(l, 1)->availableIn->activeSelf());
  EXPECT_TRUE(Day(l, 2)->availableIn->activeSelf()) << "day 2 counts down";
  EXPECT_FALSE(Day(l, 2)->button->interactable());
  for (int d = 1; d <= 7; ++d) EXPECT_FALSE(Day(l, d)->iconCheck->activeSelf()) << d;
  EXPECT_TRUE(l->claimButton->activeSelf());
  EXPECT_FALSE(l->tomorrowTip->activeSelf());
  EXPECT_FALSE(l->streakNode->activeSelf()) << "no streak, no bonus";
  EXPECT_EQ(Day(l, 3)->numText->text(), "300");
  EXPECT_EQ(Day(l, 2)->availableCd->text(), "14:00:00");

  // The loaded profile may already hold coins, so the checks compare with this balance and not
  // with a fixed amount.
  const int64_t coins = player->getNumCoin();
  Tap(l, 1);
  EXPECT_EQ(player->getNumCoin(), coins + 100);
  EXPECT_EQ(LedgerRows("d:1"), 1);
  EXPECT_EQ(player->getLoginRewardDay(), 1);
  EXPECT_EQ(player->getLoginRewardStreak(), 1);
  EXPECT_EQ(player->getLoginRewardClaimTime().ToString(), "2025-01-05 10:00:00");
  EXPECT_TRUE(Day(l, 1)->iconCheck->activeSelf());
  EXPECT_TRUE(Day(l, 2)->availableIn->activeSelf());
  EXPECT_FALSE(l->claimButton->activeSelf());
  EXPECT_TRUE(l->tomorrowTip->activeSelf());
  EXPECT_TRUE(l->streakNode->activeSelf());
  // The fixture's bonus lists hold one reward apiece, hence one child.
  EXPECT_EQ(l->streakRewardsNode->transform()->childCount(), 1);

  Day(l, 2)->OnClick();  // before midnight: nothing
  Tap(l, 1);             // again: nothing
  EXPECT_EQ(player->getNumCoin(), coins + 100);
  EXPECT_EQ(player->getLoginRewardDay(), 1);

  // The backend's next day: day 2 is due, the streak goes on.
  SetNow(DateTime::FromParts(2025, 1, 6, 0, 0, 5));
  // This is 14 hours and 5 seconds after the claim. Day 2 being due already shows that a change of
  // date counts, not 24 elapsed hours.
  l = Open();
  EXPECT_TRUE(Day(l, 2)->button->interactable());
  EXPECT_TRUE(l->claimButton->activeSelf());
  // The panel's claim button is the second way to claim. It must book the due day just as a tap on
  // that day does.
  l->claimButton->GetComponent<Button>()->Click();
  Frames(1);
  EXPECT_EQ(player->getLoginRewardDay(), 2);
  EXPECT_EQ(player->getLoginRewardStreak(), 2);
  EXPECT_EQ(LedgerRows("d:2"), 1);
}

TEST_F(LoginRewardPanelTest, EachDayShowsThePictureOfWhatItsNumberCounts) {
  rewards->rewardList[1] = {RewardItem{MoneyType::GEM, 5, 0}};
  // Day 6 gets gems first and coins second, so its picture and its number must both come from the
  // first entry: the gem and "10", not a coin and "50".
  rewards->rewardList[5] = {RewardItem{MoneyType::GEM, 10, 0}, RewardItem{MoneyType::COIN, 50, 0}};
  LoginRewardLayer* l = Open();
  // A day without an icon or sprite gives an empty name, which fails the comparison below instead
  // of dereferencing null.
  auto picture = [&](int d) {
    const Image* i = Day(l, d)->icon.get();
    return i && i->sprite() ? i->sprite()->name : std::string();
  };
  struct Case {
    int day;
    std::string picture, number;
  };
  for (const Case& c : {Case{1, "UI/Coins/coin_1", "100"}, Case{2, "UI/icon_gem", "5"}, Case{3, "UI/Coins/coin_3", "300"},
                        Case{6, "UI/icon_gem", "10"}, Case{7, "UI/Coins/coin_6", "700"}}) {
    EXPECT_EQ(picture(c.day), c.picture) << "day " << c.day;
    EXPECT_EQ(Day(l, c.day)->numText->text(), c.number) << "day " << c.day;
  }
}

TEST_F(LoginRewardPanelTest, OfflineThePanelSaysItWaitsForTheGameToBeOnlineNotForTomorrow) {
  struct Case {
    const char* what;
    bool haveDays, haveTime;
  };
  // A copy, because the loop empties the controller's list and later puts it back.
  const auto days = rewards->rewardList;
  for (Case c : {Case{"neither", false, false}, Case{"the days only", true, false}, Case{"the time only", false, true},
                 Case{"both", true, true}}) {
    SCOPED_TRACE(c.what);
    rewards->rewardList = c.haveDays ? days : std::vector<std::vector<RewardItem>>{};
    // SetUp has already set a time, so it must be dropped before the cases that go without one.
    TimeManager::getInstance()->Reset();
    if (c.haveTime) SetNow(DateTime::FromParts(2025, 1, 5, 10, 0, 0));
    LoginRewardLayer* l = Open();
    const bool known = c.haveDays && c.haveTime;
    EXPECT_EQ(l->offlineTip->activeSelf(), !known);
    EXPECT_EQ(l->claimButton->activeSelf(), known) << "a fresh player can claim once both are in";
    EXPECT_FALSE(l->tomorrowTip->activeSelf()) << "nothing was claimed";
  }
}

TEST_F(LoginRewardPanelTest, ADayWhoseRewardIsBelowZeroTakesNothingFromThePlayer) {
  // As a broken "/loginreward" reply can hand it over: the claim must not become a debit.
  rewards->rewardList[0] = {RewardItem{MoneyType::COIN, -500, 0}, RewardItem{MoneyType::GEM, -3, 0},
                            RewardItem{MoneyType::GEM, 4, 0}};
  LoginRewardLayer* l = Open();
  const int64_t coins = player->getNumCoin(), gems = player->getNumGem();
  // The day lists -500 coins, -3 gems and 4 gems. Gems must rise by 4, not by the sum of 1, and
  // coins must not move.
  Tap(l, 1);
  EXPECT_EQ(player->getNumCoin(), coins);
  EXPECT_EQ(player->getNumGem(), gems + 4) << "the rest of the day's rewards are paid";
  EXPECT_EQ(LedgerRows("d:1"), 1);
  SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READONLY);
  // Looks at the whole ledger, whatever the event or note, so a debit booked under another name
  // would show as well.
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM t_booking WHERE delta < 0").getInt64(), 0);
}

TEST_F(LoginRewardPanelTest, MissedDaysBreakTheStreakButNotTheCycleAndTheCycleStartsOver) {
  // Day 3 was claimed on the evening of the 3rd and the clock stands on the 5th, so the whole of
  // the 4th went by without a claim.
  player->setLoginRewardDay(3);
  player->setLoginRewardStreak(3);
  player->setLoginRewardClaimTime(DateTime::FromParts(2025, 1, 3, 20, 0, 0));
  LoginRewardLayer* l = Open();  // 5 January: two backend days later
  // Opening the panel has already put the streak back to 0, before any claim. The claim below then
  // makes it 1, not 4.
  EXPECT_EQ(player->getLoginRewardStreak(), 0);
  EXPECT_TRUE(Day(l, 4)->button->interactable()) << "the next day of the cycle is still last + 1";
  const int64_t coins = player->getNumCoin(), gems = player->getNumGem();
  Tap(l, 4);
  EXPECT_EQ(player->getNumCoin(), coins + 50) << "items are drawn but only coins and gems are credited";
  EXPECT_EQ(player->getNumGem(), gems);
  EXPECT_EQ(player->getLoginRewardStreak(), 1);

  // Writing the record directly stands for having claimed up to day 7, without playing through the
  // days between.
  player->setLoginRewardDay(7);
  player->setLoginRewardClaimTime(DateTime::FromParts(2025, 1, 5, 9, 0, 0));
  SetNow(DateTime::FromParts(2025, 1, 6, 9, 0, 0));
  l = Open();
  EXPECT_EQ(player->getLoginRewardDay(), 0) << "after day 7 the next build offers day 1";
  EXPECT_TRUE(Day(l, 1)->button->interactable());
  EXPECT_FALSE(Day(l, 1)->iconCheck->activeSelf());

  // A claim a month later falls on another day although the day of the month is the same.
  player->setLoginRewardClaimTime(DateTime::FromParts(2025, 1, 5, 9, 0, 0));
  SetNow(DateTime::FromParts(2025, 2, 5, 9, 0, 0));
  l = Open();
  EXPECT_TRUE(l->claimButton->activeSelf());
}

TEST_F(LoginRewardPanelTest, NothingCanBeClaimedWhileTheBackendTimeIsUnknown) {
  // Day 1 was claimed on the 4th, so day 2 would be due at the fixture's time. The unknown time is
  // all that holds it back.
  player->setLoginRewardDay(1);
  player->setLoginRewardClaimTime(DateTime::FromParts(2025, 1, 4, 9, 0, 0));
  TimeManager::getInstance()->Reset();
  LoginRewardLayer* l = Open();
  EXPECT_FALSE(l->claimButton->activeSelf());
  const int64_t coins = player->getNumCoin();
  Day(l, 2)->OnClick();
  EXPECT_EQ(player->getNumCoin(), coins);
  EXPECT_EQ(player->getLoginRewardDay(), 1);
  EXPECT_EQ(LedgerRows("d:2"), 0);
  EXPECT_FALSE(rewards->isRewardDue());
}

TEST_F(LoginRewardPanelTest, ThePanelOpensByItselfOnceWhenARewardIsDue) {
  // Built here and not through Open(), which would activate the panel and leave nothing to
  // observe.
  GameObject* panel = content::BuildLoginRewardPanel(canvas->transform());
  TimeManager::getInstance()->Reset();
  content::OpenLoginRewardWhenDue(panel);
  // Six seconds of game time pass with no backend time, and the panel must stay hidden throughout
  // the wait.
  Frames(60, 0.1f);
  EXPECT_FALSE(panel->activeSelf()) << "not before the backend time is known";
  SetNow(DateTime::FromParts(2025, 1, 5, 10, 0, 0));
  // Once the time is known, the waiting code has 0.6 seconds to notice it and show the panel.
  Frames(6, 0.1f);
  ASSERT_TRUE(panel->activeSelf());
  panel->GetComponent<LoginRewardLayer>()->ClaimDue();
  panel->GetComponent<LoginRewardLayer>()->Close();
  EXPECT_FALSE(rewards->isRewardDue());
  // Two more seconds give a repeated opening the chance to happen.
  Frames(20, 0.1f);
  EXPECT_FALSE(panel->activeSelf()) << "opens once, and nothing is due any more";
}

}  // namespace
}  // namespace vq::test
