// The coin and gem offers: the button shows while an ad is loaded, a watched ad pays once with one
// ledger row and says so after it closes, and nothing else pays: an ad closed early, a second reward
// notification, another panel's show of the same ad object, or the panel opened again.
#include <gtest/gtest.h>

#include "OfferFakes.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/CurrencyPanel.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Text.h"

namespace vq {
namespace {

class CurrencyPanelTest : public test::OfferTest {
 protected:
  CurrencyPanel* Panel(MoneyType type) {
    Engine::BuildScope scope;  // wired before it wakes, as a scene builds it
    GameObject* go = GameObject::Create(type == MoneyType::GEM ? "GemPanel" : "CoinPanel");
    auto* p = go->AddComponent<CurrencyPanel>();
    p->moneyType = type;
    p->adButton = GameObject::Create("AdButton", go->transform());
    p->balanceText = GameObject::Create("Balance", go->transform())->AddComponent<Text>();
    return p;
  }
};

TEST_F(CurrencyPanelTest, TheOfferShowsExactlyWhileAnAdIsLoadedAndATapWithoutOneSaysSo) {
  CurrencyPanel* panel = Panel(MoneyType::COIN);
  Frames(1);
  EXPECT_TRUE(panel->adButton->activeSelf());
  EXPECT_EQ(panel->balanceText->text(), "1,000");
  ads.hasAd = false;
  Frames(1);
  EXPECT_FALSE(panel->adButton->activeSelf());
  panel->watchAd();
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"reward_ad_touch shop", "reward_ad_cant_watch shop"}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Trying to find Ad");
  EXPECT_EQ(dialogs.messages[0].countDown, 2);
  EXPECT_EQ(ads.shows, 0);
}

TEST_F(CurrencyPanelTest, AWatchedAdPaysOnceWithOneLedgerRowAndSaysHowMuch) {
  struct Case {
    MoneyType type;
    int lo, hi;
    const char* word;
  };
  for (const Case& c : {Case{MoneyType::COIN, 200, 319, " Coins"}, Case{MoneyType::GEM, 20, 31, " Gems"}}) {
    SCOPED_TRACE(c.word);
    ads.ad = {};
    dialogs.messages.clear();
    analytics.events.clear();
    CurrencyPanel* panel = Panel(c.type);
    DataPlayer* p = DataPlayer::getInstance();
    const int64_t before = c.type == MoneyType::GEM ? p->getNumGem() : p->getNumCoin();
    panel->watchAd();
    panel->watchAd();  // a second tap while the ad is up
    ASSERT_EQ(ads.ad.earned.size(), 1u) << "one ad object gets the handlers once";
    ads.ad.Earn();
    ads.ad.Earn();  // a second reward notification
    const int64_t after = c.type == MoneyType::GEM ? p->getNumGem() : p->getNumCoin();
    EXPECT_GE(after - before, c.lo);
    EXPECT_LE(after - before, c.hi);
    EXPECT_EQ(after - before, panel->numReward);
    EXPECT_EQ(LedgerRows(41), c.type == MoneyType::COIN ? 1 : 2);
    EXPECT_EQ(panel->balanceText->text(), NumberFormat::ToString(static_cast<double>(after), "N0")) << "the balance follows";
    ads.ad.Close();
    ads.ad.Close();
    EXPECT_TRUE(dialogs.messages.empty()) << "the message waits 0.1 s";
    Frames(10);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Received " + std::to_string(panel->numReward) + c.word);
    EXPECT_EQ(dialogs.messages[0].countDown, 0);
    EXPECT_EQ(analytics.events.back(), "reward_ad_complete free_coin");
  }
}

TEST_F(CurrencyPanelTest, NothingPaysForAnAdClosedEarlyOrShownByAnotherPanel) {
  CurrencyPanel* coins = Panel(MoneyType::COIN);
  CurrencyPanel* gems = Panel(MoneyType::GEM);
  coins->watchAd();
  ads.ad.Close();  // closed before the reward
  ads.ad.Earn();   // a late reward notification
  Frames(10);
  EXPECT_EQ(LedgerRows(41), 0);
  EXPECT_TRUE(dialogs.messages.empty());

  // The gem panel shows the same ad object the coin panel subscribed to: only gems are paid.
  gems->watchAd();
  ads.ad.Earn();
  ads.ad.Close();
  Frames(10);
  EXPECT_EQ(LedgerRows(41), 1);
  EXPECT_EQ(DataPlayer::getInstance()->getNumCoin(), 1000);
  EXPECT_EQ(DataPlayer::getInstance()->getNumGem(), gems->numReward);

  // Closed and opened again, the panel pays only for a new show.
  gems->TouchClose();
  EXPECT_FALSE(gems->gameObject()->activeSelf());
  EXPECT_EQ(sounds.clicks, 1);
  gems->gameObject()->SetActive(true);
  ads.ad.Earn();
  EXPECT_EQ(LedgerRows(41), 1);
}

}  // namespace
}  // namespace vq
