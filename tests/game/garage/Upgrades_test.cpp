// The upgrade rows: level, bars and price of the bike on display, buying a level with coins, and what a
// locked bike or too few coins do.
#include "GarageFixture.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/UpgradePrice.h"
#include "game/garage/UpgradeProgressItem.h"
#include "game/ui/ConfirmPanel.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq::test {
namespace {

class UpgradesTest : public GarageTest {
 protected:
  // Inactive rows are searched too. The result is null if no row has the type, and most callers
  // use it unchecked.
  UpgradeProgressItem* Row(BikeUpgradeType type) const {
    for (UpgradeProgressItem* r : FindObjectsOfType<UpgradeProgressItem>(true))
      if (r->sceneRefs.upgradeType == type) return r;
    return nullptr;
  }
  /// Presses the row's button and says yes.
  void Upgrade(BikeUpgradeType type) {
    Row(type)->TouchUpgrade();
    ConfirmPanel* c = Confirmation();
    // ASSERT_NE returns from this helper only; the calling test carries on with its own checks.
    ASSERT_NE(c, nullptr);
    c->OnConfirm();
    Frames(1);
  }
};

TEST_F(UpgradesTest, EachRowShowsTheLevelBarsAndPriceOfTheBikeOnDisplay) {
  OpenGarage(true);
  // The level is raised in the data behind the rows' back. Showing bike 2 and then bike 1 again
  // makes the rows read it.
  DataBikes::getInstance()->Upgrade(1, BikeUpgradeType::BRAKE);
  select()->SelectBike(2);
  select()->SelectBike(1);
  Frames(30);
  const BikeConfig& bike = *RacingGameConfig::instance->GetBikeConfig(1);
  const auto& most = RacingGameConfig::instance->BikesMaxAttr();
  for (BikeUpgradeType t : ALL_UPGRADE_TYPES) {
    UpgradeProgressItem* row = Row(t);
    ASSERT_NE(row, nullptr);
    // One type alone stands at level 2, so a row that reads another type's level is caught.
    const int level = t == BikeUpgradeType::BRAKE ? 2 : 1;
    EXPECT_EQ(row->sceneRefs.levelText->text(), std::to_string(level)) << EnumName(t);
    EXPECT_EQ(row->sceneRefs.priceText->text(), std::to_string(UpgradePrice(bike.upgradesPriceTotal, level)));
    // Both bars are divided by the same per-type maximum, so the current level and level 10 can be
    // compared on one scale.
    EXPECT_NEAR(row->sceneRefs.curProgress->fillAmount(), bike.AttrAt(t, level) / most.at(t), 1e-3f) << EnumName(t);
    EXPECT_NEAR(row->sceneRefs.maxProgress->fillAmount(), bike.AttrAt(t, 10) / most.at(t), 1e-3f) << EnumName(t);
    EXPECT_EQ(row->sceneRefs.upgradeBtnImage->color(), row->sceneRefs.enableColor);
  }
  // A locked bike's rows: its own values, the button coloured as unusable.
  select()->SelectBike(6);
  Frames(1);
  EXPECT_EQ(Row(BikeUpgradeType::NITRO)->bikeId, 6);
  EXPECT_EQ(Row(BikeUpgradeType::NITRO)->sceneRefs.upgradeBtnImage->color(), Row(BikeUpgradeType::NITRO)->sceneRefs.disableColor);
}

TEST_F(UpgradesTest, LevelNineCanBeUpgradedOnceMoreAndLevelTenHidesTheButton) {
  OpenGarage(true);
  // Eight upgrades from level 1 give level 9, the last one that still has a step above it.
  for (int i = 0; i < 8; ++i) DataBikes::getInstance()->Upgrade(1, BikeUpgradeType::MAX_SPEED);
  UpgradeProgressItem* row = Row(BikeUpgradeType::MAX_SPEED);
  // The upgrades went straight to the data, so the row has to be told to read its level again.
  row->Refresh();
  ASSERT_EQ(row->level(), 9);
  EXPECT_TRUE(row->sceneRefs.upgradeBtn->activeSelf());
  const int price = row->calPrice();
  EXPECT_EQ(price, UpgradePrice(RacingGameConfig::instance->GetBikeConfig(1)->upgradesPriceTotal, 9));
  // Exactly the price: having just enough must do, and the balance of 0 afterwards shows that the
  // price was taken once and in full.
  SetCoins(price);
  // The Upgrade() helper would confirm at once; going step by step leaves the panel open so that
  // its texts can be read.
  row->TouchUpgrade();
  ASSERT_NE(Confirmation(), nullptr);
  EXPECT_EQ(Confirmation()->title->text(), "Confirm");
  EXPECT_EQ(Confirmation()->content->text(), "Spend " + std::to_string(price) + " Coins to Upgrade ?");
  Confirmation()->OnConfirm();
  Frames(1);
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(1, BikeUpgradeType::MAX_SPEED), 10);
  EXPECT_EQ(player()->getNumCoin(), 0);
  EXPECT_EQ(events.Count("bike_upgrade"), 1);
  EXPECT_EQ(row->sceneRefs.levelText->text(), "10");
  EXPECT_FALSE(row->sceneRefs.upgradeBtn->activeSelf()) << "no eleventh level";
  // The ledger note names the level before the upgrade, 9 and not 10, and the delta is the price
  // as a negative amount.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=112 AND note='type_MAX_SPEED_lvl_9' AND delta=" +
                  std::to_string(-price)),
            1);
}

TEST_F(UpgradesTest, TooFewCoinsOpenTheCoinPanelAndPayNothing) {
  OpenGarage(true);
  UpgradeProgressItem* row = Row(BikeUpgradeType::HANDLING);
  // One coin short, the closest case that must still fail.
  SetCoins(row->calPrice() - 1);
  // Counted after SetCoins, so only a row written by the upgrade attempt could change the number.
  const int64_t rows = Count("SELECT COUNT(*) FROM t_booking");
  // The helper requires a confirmation panel, so the shortage comes to light on the yes and not on
  // the press of the button.
  Upgrade(BikeUpgradeType::HANDLING);
  EXPECT_TRUE(CoinPanelOpened());
  EXPECT_EQ(player()->getNumCoin(), row->calPrice() - 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), rows);
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(1, BikeUpgradeType::HANDLING), 1);
  EXPECT_EQ(events.Count("bike_upgrade"), 0);
}

TEST_F(UpgradesTest, ARefusedWriteOpensTheCoinPanelAndLeavesLevelAndCoinsAsTheyWere) {
  OpenGarage(true);
  SetCoins(5000);
  // The trigger makes each row update of the level table fail. The coins suffice here, so what is
  // tested is that a failed level write leaves no payment behind.
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON t_bike_upgrade BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Upgrade(BikeUpgradeType::NITRO);
  EXPECT_TRUE(CoinPanelOpened());
  EXPECT_EQ(player()->getNumCoin(), 5000);
  // The balance is checked in the player object and again in the table, since undoing the payment
  // in just one of them would leave the two apart.
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='coin'"), 5000);
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(1, BikeUpgradeType::NITRO), 1);
  EXPECT_EQ(events.Count("bike_upgrade"), 0);
}

TEST_F(UpgradesTest, ALockedBikeCannotBeUpgraded) {
  OpenGarage(true);
  SetCoins(100000);
  select()->SelectBike(3);
  Row(BikeUpgradeType::BRAKE)->TouchUpgrade();
  Frames(1);
  EXPECT_EQ(Confirmation(), nullptr);
  EXPECT_EQ(TakeMessage(), "Need to own the bike");
  // A confirmation left open while the bike changed to a locked one.
  select()->SelectBike(1);
  Row(BikeUpgradeType::BRAKE)->TouchUpgrade();
  ConfirmPanel* c = Confirmation();
  ASSERT_NE(c, nullptr);
  select()->SelectBike(3);
  // Ownership is checked a second time on the yes. The two messages are worded differently, so the
  // texts tell which check answered.
  c->OnConfirm();
  Frames(1);
  EXPECT_EQ(TakeMessage(), "Need to owned the bike");
  EXPECT_EQ(player()->getNumCoin(), 100000);
  // Neither the bike now on display nor the one the panel was opened for may gain a level.
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(3, BikeUpgradeType::BRAKE), 1);
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(1, BikeUpgradeType::BRAKE), 1);
}

}  // namespace
}  // namespace vq::test
