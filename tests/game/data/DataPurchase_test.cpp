// A purchase pays, books and delivers in one transaction: every part is stored together or nothing is,
// and memory and the balance events follow only what was stored.
#include "DataTestSupport.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikes.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataPurchase.h"
#include "game/data/detail/Connection.h"

namespace vq::test {
namespace {

// Fixture that listens to both balance events while a test runs. Coin and gem changes share one
// counter, so a test can tell how many events came but not which currency they were for.
class DataPurchaseTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    StartProfile();
    player = DataPlayer::getInstance();
    NotificationCenter::getInstance()->Register(NotificationCenter::COIN_CHANGE,
                                                DelegateNoti::bind<&DataPurchaseTest::OnBalance>(this));
    NotificationCenter::getInstance()->Register(NotificationCenter::GEM_CHANGE,
                                                DelegateNoti::bind<&DataPurchaseTest::OnBalance>(this));
  }
  // Unregisters before the base class closes the database. The delegates point at this fixture,
  // which is destroyed after each test, so leaving them behind would let a later event call a dead
  // object.
  void TearDown() override {
    NotificationCenter::getInstance()->UnRegister(NotificationCenter::COIN_CHANGE,
                                                  DelegateNoti::bind<&DataPurchaseTest::OnBalance>(this));
    NotificationCenter::getInstance()->UnRegister(NotificationCenter::GEM_CHANGE,
                                                  DelegateNoti::bind<&DataPurchaseTest::OnBalance>(this));
    DataTest::TearDown();
  }
  void OnBalance(GenericDictionary*) { ++balanceEvents; }
  // Reaches the target through an ordinary balance change: from the starting 1000, a target of 999
  // adds -1. That books a ledger row and raises an event, so tests set their balances first and
  // only then count rows or clear balanceEvents.
  void SetCoins(int64_t coins) {
    ASSERT_TRUE(player->AddCoin(static_cast<int>(coins - player->getNumCoin()), BookingEventType::LEVEL_TRY, "set"));
  }
  void SetGems(int64_t gems) {
    ASSERT_TRUE(player->AddGem(static_cast<int>(gems - player->getNumGem()), BookingEventType::WATCH_AD, "set"));
  }
  /// The last ledger row, and whether its check value is the one its own columns give.
  struct Row {
    int event = 0, type = 0;
    int64_t delta = 0, result = 0;
    std::string note;
    // Stays false when the ledger is empty, so a test that expects a valid row fails instead of
    // passing on defaults.
    bool checks = false;
  };
  // Takes the row with the highest id through a separate connection, then recomputes the check
  // value from the event, type, delta and result just read. The note is not part of that value, so
  // tests compare it on its own.
  Row LastRow() const {
    SQLite::Database db = Raw();
    SQLite::Statement q(db, "SELECT event, type, delta, result, note, checksum FROM t_booking ORDER BY id DESC LIMIT 1");
    Row r;
    if (!q.executeStep()) return r;
    r.event = q.getColumn(0).getInt();
    r.type = q.getColumn(1).getInt();
    r.delta = q.getColumn(2).getInt64();
    r.result = q.getColumn(3).getInt64();
    r.note = q.getColumn(4).getString();
    r.checks = q.getColumn(5).getString() == DataBooking::Checksum(static_cast<BookingEventType>(r.event),
                                                                     static_cast<MoneyType>(r.type), r.delta, r.result);
    return r;
  }
  // Makes the database reject one kind of write, given as trigger text such as BEFORE INSERT ON
  // t_booking. RAISE(ABORT) undoes only the failing statement and keeps earlier ones of the same
  // transaction, so those vanish only if the purchase rolls back. The trigger name is fixed: call
  // Allow before the next Refuse, or creating it fails.
  void Refuse(const std::string& event) {
    data::Connection().exec("CREATE TRIGGER refuse " + event + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  void Allow() { data::Connection().exec("DROP TRIGGER refuse"); }

  DataPlayer* player = nullptr;
  int balanceEvents = 0;
};

TEST_F(DataPurchaseTest, ABikeBoughtWithExactlyItsPriceLeavesNoCoinsAndIsOwnedAfterARestart) {
  const int price = cfg->GetBikeConfig(3)->price;
  SetCoins(price);
  // SetCoins may have raised an event of its own, so the count starts again here.
  balanceEvents = 0;
  EXPECT_EQ(DataPurchase::UnlockBike(3, price), PurchaseResult::Done);
  EXPECT_EQ(player->getNumCoin(), 0);
  EXPECT_TRUE(DataBikes::getInstance()->hasBike(3));
  EXPECT_EQ(balanceEvents, 1);
  // One purchase brings the progress to 2, as a new profile already has one bike.
  EXPECT_EQ(DataAchieve::getInstance()->getItem(AchieveType::BUY_BIKE)->progress, 2);
  const Row row = LastRow();
  EXPECT_EQ(row.event, 111);
  EXPECT_EQ(row.type, 2);
  EXPECT_EQ(row.delta, -price);
  EXPECT_EQ(row.result, 0);
  EXPECT_EQ(row.note, "");
  EXPECT_TRUE(row.checks);

  // The balance is now 0, yet the answer is Owned and not NotEnough: ownership is decided before
  // the price is looked at.
  EXPECT_EQ(DataPurchase::UnlockBike(3, price), PurchaseResult::Owned) << "an owned bike is not paid again";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=111"), 1);
  Restart();
  EXPECT_TRUE(DataBikes::getInstance()->hasBike(3));
  EXPECT_EQ(DataPlayer::getInstance()->getNumCoin(), 0);
}

TEST_F(DataPurchaseTest, TooFewCoinsOrGemsWriteNothing) {
  // Each balance is one short of the price asked below, 999 of 1000 coins and 29 of 30 gems, to
  // test the limit itself.
  SetCoins(999);
  SetGems(29);
  // Counted after the balances are set, because setting them books rows too.
  const int64_t rows = Count("SELECT COUNT(*) FROM t_booking");
  balanceEvents = 0;
  EXPECT_EQ(DataPurchase::UnlockBike(2, 1000), PurchaseResult::NotEnough);
  EXPECT_EQ(DataPurchase::UpgradeBike(1, BikeUpgradeType::BRAKE, 1000), PurchaseResult::NotEnough);
  EXPECT_EQ(DataPurchase::UnlockDress(1, BikeDressType::COLOR, 4, 0, 30, "4"), PurchaseResult::NotEnough);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), rows);
  EXPECT_EQ(balanceEvents, 0);
  EXPECT_FALSE(DataBikes::getInstance()->hasBike(2));
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(1, BikeUpgradeType::BRAKE), 1);
  EXPECT_FALSE(DataBikeDress::getInstance()->HasDress(1, BikeDressType::COLOR, 4));
  EXPECT_EQ(player->getNumCoin(), 999);
  EXPECT_EQ(player->getNumGem(), 29);
}

TEST_F(DataPurchaseTest, AnUpgradeIsBookedWithTheLevelBeforeIt) {
  SetCoins(10000);
  DataBikes* bikes = DataBikes::getInstance();
  // These two direct calls raise the level from 1 to 3 without payment, which is why the balance
  // ends at 10000 - 300 = 9700.
  bikes->Upgrade(1, BikeUpgradeType::MAX_SPEED);
  bikes->Upgrade(1, BikeUpgradeType::MAX_SPEED);
  EXPECT_EQ(DataPurchase::UpgradeBike(1, BikeUpgradeType::MAX_SPEED, 300), PurchaseResult::Done);
  EXPECT_EQ(bikes->getUpgradeLevel(1, BikeUpgradeType::MAX_SPEED), 4);
  EXPECT_EQ(player->getNumCoin(), 9700);
  const Row row = LastRow();
  EXPECT_EQ(row.event, 112);
  // The note names the level being left, 3, although the bike is at 4 by now.
  EXPECT_EQ(row.note, "type_MAX_SPEED_lvl_3");
  EXPECT_EQ(row.delta, -300);
  EXPECT_TRUE(row.checks);
  // Three steps from level 1 to level 4 count, the two unpaid ones included.
  EXPECT_EQ(DataAchieve::getInstance()->getItem(AchieveType::BUY_UPGRADE)->progress, 3);
  // A price of 0 is still a purchase: the level rises and a ledger row is written.
  EXPECT_EQ(DataPurchase::UpgradeBike(1, BikeUpgradeType::ACCELERATOIN, 0), PurchaseResult::Done);
  EXPECT_EQ(LastRow().note, "type_ACCELERATOIN_lvl_1");
  Restart();
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(1, BikeUpgradeType::MAX_SPEED), 4);
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(1, BikeUpgradeType::ACCELERATOIN), 2);
}

TEST_F(DataPurchaseTest, CustomisationItemsAreBookedUnderTheirOwnKinds) {
  SetGems(100);
  struct Case {
    BikeDressType type;
    int id, subType;
    std::string note;
    int event;
  };
  // The sub type matters for decals, where it gives the position; the other kinds pass 0. The note
  // is handed in by the caller and must reach the ledger unchanged.
  const Case cases[] = {
      {BikeDressType::COLOR, 4, 0, "4", 113},
      {BikeDressType::WHEEL_COLOR, 2, 0, "2", 114},
      {BikeDressType::DECAL, 12, Code(BikeDecalPosType::HEAD), "HEAD_12", 115},
  };
  // Tracks the balance each row should report: 100, then 70, 40 and 10.
  int64_t gems = 100;
  for (const Case& c : cases) {
    EXPECT_EQ(DataPurchase::UnlockDress(2, c.type, c.id, c.subType, 30, c.note), PurchaseResult::Done) << c.note;
    gems -= 30;
    const Row row = LastRow();
    EXPECT_EQ(row.event, c.event) << c.note;
    EXPECT_EQ(row.type, 1);
    EXPECT_EQ(row.delta, -30);
    EXPECT_EQ(row.result, gems);
    EXPECT_EQ(row.note, c.note);
    EXPECT_TRUE(row.checks);
    // Buying the same item again at once must neither charge nor book, or the gems expected in the
    // next round would be off.
    EXPECT_EQ(DataPurchase::UnlockDress(2, c.type, c.id, c.subType, 30, c.note), PurchaseResult::Owned) << c.note;
  }
  EXPECT_EQ(player->getNumGem(), 10);
  // Only 10 gems are left for a price of 30, so Owned again shows that the balance is not
  // consulted for decal 0.
  EXPECT_EQ(DataPurchase::UnlockDress(2, BikeDressType::DECAL, 0, Code(BikeDecalPosType::HEAD), 30, "HEAD_0"),
            PurchaseResult::Owned)
      << "no decal is always owned";
  Restart();
  DataBikeDress* dress = DataBikeDress::getInstance();
  EXPECT_TRUE(dress->HasDress(2, BikeDressType::COLOR, 4));
  EXPECT_TRUE(dress->HasDress(2, BikeDressType::WHEEL_COLOR, 2));
  EXPECT_TRUE(dress->HasDecal(2, BikeDecalPosType::HEAD, 12));
  EXPECT_FALSE(dress->HasDress(1, BikeDressType::COLOR, 4)) << "bought for bike 2 only";
  // A bike's colours share one row with a list of ids. The new id joins the starting 1, giving
  // 1,4.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_dress WHERE bike=2 AND type=1 AND ids='1,4'"), 1);
}

// Each purchase against a database that refuses one of its writes: the payment, the ledger row and
// what it buys all stay as they were, in the file and in memory, and no balance event is raised.
TEST_F(DataPurchaseTest, AnyRefusedWriteLeavesEverythingAsItWas) {
  // Both balances cover every price below, so a Failed result comes from the refused write and not
  // from a lack of money.
  SetCoins(50000);
  SetGems(100);
  struct Case {
    const char* refuse;
    std::function<PurchaseResult()> buy;
  };
  // For a bike, the ledger, balance and ownership writes are blocked in turn. The unlock inserts a
  // row into t_bike, while upgrades and dress items change rows that already exist, hence the
  // UPDATE triggers.
  const Case cases[] = {
      {"BEFORE INSERT ON t_booking", [] { return DataPurchase::UnlockBike(2, 6000); }},
      {"BEFORE UPDATE ON t_player", [] { return DataPurchase::UnlockBike(2, 6000); }},
      {"BEFORE INSERT ON t_bike", [] { return DataPurchase::UnlockBike(2, 6000); }},
      {"BEFORE INSERT ON t_booking", [] { return DataPurchase::UpgradeBike(1, BikeUpgradeType::NITRO, 500); }},
      {"BEFORE UPDATE ON t_bike_upgrade", [] { return DataPurchase::UpgradeBike(1, BikeUpgradeType::NITRO, 500); }},
      {"BEFORE UPDATE ON t_player",
       [] { return DataPurchase::UnlockDress(1, BikeDressType::COLOR, 3, 0, 30, "3"); }},
      {"BEFORE UPDATE ON t_bike_dress",
       [] { return DataPurchase::UnlockDress(1, BikeDressType::COLOR, 3, 0, 30, "3"); }},
      {"BEFORE UPDATE ON t_bike_dress",
       [] { return DataPurchase::UnlockDress(1, BikeDressType::DECAL, 5, Code(BikeDecalPosType::TAIL), 30, "TAIL_5"); }},
  };
  DataBikes* bikes = DataBikes::getInstance();
  DataBikeDress* dress = DataBikeDress::getInstance();
  for (const Case& c : cases) {
    const int64_t rows = Count("SELECT COUNT(*) FROM t_booking");
    balanceEvents = 0;
    Refuse(c.refuse);
    EXPECT_EQ(c.buy(), PurchaseResult::Failed) << c.refuse;
    // Lifted before the checks, so that the next round can create its trigger under the same name.
    Allow();
    EXPECT_EQ(player->getNumCoin(), 50000) << c.refuse;
    EXPECT_EQ(player->getNumGem(), 100) << c.refuse;
    // The stored balance is compared as well as the one in memory: a rollback that missed either
    // side would leave the two apart until the next restart.
    EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='coin'"), 50000) << c.refuse;
    EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='gem'"), 100) << c.refuse;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), rows) << c.refuse;
    EXPECT_EQ(balanceEvents, 0) << c.refuse;
    EXPECT_FALSE(bikes->hasBike(2));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike"), 1);
    EXPECT_EQ(bikes->getUpgradeLevel(1, BikeUpgradeType::NITRO), 1);
    EXPECT_EQ(Count("SELECT level FROM t_bike_upgrade WHERE bike_id=1 AND type=5"), 1);
    EXPECT_FALSE(dress->HasDress(1, BikeDressType::COLOR, 3));
    EXPECT_FALSE(dress->HasDecal(1, BikeDecalPosType::TAIL, 5));
    // The list still holds just the starting colour, so the refused colour 3 was not added.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_dress WHERE bike=1 AND type=1 AND ids='1'"), 1);
  }
  // Once the database takes writes again the same purchases go through.
  EXPECT_EQ(DataPurchase::UnlockBike(2, 6000), PurchaseResult::Done);
  // No failure above may leave anything behind that blocks a later purchase. The totals follow
  // from one payment each: 50000 - 6000 - 500 = 43500 coins and 100 - 30 = 70 gems.
  EXPECT_EQ(DataPurchase::UpgradeBike(1, BikeUpgradeType::NITRO, 500), PurchaseResult::Done);
  EXPECT_EQ(DataPurchase::UnlockDress(1, BikeDressType::COLOR, 3, 0, 30, "3"), PurchaseResult::Done);
  EXPECT_EQ(player->getNumCoin(), 43500);
  EXPECT_EQ(player->getNumGem(), 70);
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='coin'"), 43500);
}

}  // namespace
}  // namespace vq::test
