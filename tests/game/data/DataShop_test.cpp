// Claims and avatar purchases move money once: the stage or the avatar and its ledger row commit
// together, a repeated claim or purchase pays nothing, and a refused write leaves everything as it was.
#include "DataTestSupport.h"
#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataAvatars.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataShop.h"
#include "game/data/detail/Connection.h"

namespace vq::test {
namespace {

// Fixture for claims and avatar purchases. It can block a chosen write and compare the gem balance
// in memory with the stored one.
class DataShopTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    StartProfile();
    player = DataPlayer::getInstance();
  }
  // The trigger aborts the named write until Allow drops it. Only one can exist at a time, since
  // the name is always the same.
  void Refuse(const std::string& event) {
    data::Connection().exec("CREATE TRIGGER refuse " + event + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  void Allow() { data::Connection().exec("DROP TRIGGER refuse"); }
  // The balance in the database; player->getNumGem() gives the one in memory, and after any move
  // the two must agree.
  int64_t Gems() const { return Count("SELECT val FROM t_player WHERE name='gem'"); }
  DataPlayer* player = nullptr;
};

TEST_F(DataShopTest, AReachedStageIsPaidOnceWithItsLedgerRowAndTheNextStageWaits) {
  // Endless Rider: 1000 points pays 5 gems, 3000 pays 10.
  DataAchieve::getInstance()->Post(AchieveType::SINGLE_ENDLESS, 3500);
  // 3500 points reach the first two stages, at 1000 and 3000, but not the third at 8000.
  int gemEvents = 0;
  struct Counter {
    int* n;
    void On(GenericDictionary*) { ++*n; }
  } counter{&gemEvents};
  // The centre keeps a pointer to a local object, so the matching UnRegister below has to run
  // before this test ends.
  NotificationCenter::getInstance()->Register(NotificationCenter::GEM_CHANGE, DelegateNoti::bind<&Counter::On>(&counter));

  // Stage 1 is reached but stage 0 is still unclaimed, and stages are paid strictly in order.
  EXPECT_EQ(DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, 1), ShopResult::Nothing) << "out of order";
  EXPECT_EQ(DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, 0), ShopResult::Done);
  EXPECT_EQ(DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, 0), ShopResult::Nothing) << "a second tap";
  EXPECT_EQ(player->getNumGem(), 5);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=121"), 1);
  // The note joins the achievement id and the stage counted from 1, so stage index 0 is booked as
  // 101_1.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=121 AND note='101_1' AND delta=5 AND result=5 AND type=1"), 1);
  // claim_idx is the index of the next stage to claim, which is also the number already paid.
  EXPECT_EQ(Count("SELECT claim_idx FROM t_achieve WHERE id=101"), 1);
  EXPECT_EQ(gemEvents, 1);

  EXPECT_EQ(DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, 1), ShopResult::Done);
  EXPECT_EQ(DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, 2), ShopResult::Nothing) << "8000 not reached";
  EXPECT_EQ(player->getNumGem(), 15);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=121 AND note='101_2' AND delta=10"), 1);
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::GEM_CHANGE, DelegateNoti::bind<&Counter::On>(&counter));

  Restart();
  EXPECT_EQ(DataAchieve::getInstance()->getItem(AchieveType::SINGLE_ENDLESS)->claimIdx, 2);
  EXPECT_EQ(DataPlayer::getInstance()->getNumGem(), 15);
  EXPECT_EQ(DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, 1), ShopResult::Nothing) << "paid before the restart";
}

TEST_F(DataShopTest, AvatarsAreBoughtOnceAndOnlyWithEnoughGems) {
  // Avatar 7 costs 20 gems, 16 costs 200; 1 to 6 are free.
  EXPECT_TRUE(DataAvatars::getInstance()->isOwned(3));
  EXPECT_FALSE(DataAvatars::getInstance()->isOwned(7));
  EXPECT_EQ(DataShop::BuyAvatar(3), ShopResult::Nothing) << "free";
  EXPECT_EQ(DataShop::BuyAvatar(99), ShopResult::Nothing) << "not in the catalogue";
  EXPECT_EQ(DataShop::BuyAvatar(7), ShopResult::NotEnough);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 0);
  // Avatar 3 counts as owned although the table is empty: free avatars need no row.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_avatar"), 0);

  ASSERT_TRUE(player->AddGem(30, BookingEventType::WATCH_AD, ""));
  EXPECT_EQ(DataShop::BuyAvatar(7), ShopResult::Done);
  EXPECT_EQ(DataShop::BuyAvatar(7), ShopResult::Nothing) << "a second tap";
  EXPECT_EQ(player->getNumGem(), 10);
  EXPECT_EQ(Gems(), 10);
  // The purchase is booked under event 0, so the note is what names the avatar. 30 gems less 20
  // leave 10.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE event=0 AND type=1 AND delta=-20 AND result=10 AND note='avatar_7'"), 1);
  EXPECT_EQ(Count("SELECT how FROM t_avatar WHERE id=7"), DataAvatars::HOW_BOUGHT);
  EXPECT_EQ(DataShop::BuyAvatar(16), ShopResult::NotEnough);

  // The same avatar was just refused for lack of gems; the ad path does not ask for the balance.
  EXPECT_EQ(DataShop::UnlockAvatarByAd(16), ShopResult::Done);
  EXPECT_EQ(DataShop::UnlockAvatarByAd(16), ShopResult::Nothing) << "a second ad-closed notification";
  // The two rows are the gift of 30 gems and the purchase of avatar 7.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 2) << "an ad unlock moves no money";
  Restart();
  EXPECT_TRUE(DataAvatars::getInstance()->isOwned(7));
  EXPECT_TRUE(DataAvatars::getInstance()->isOwned(16));
  // Guards against a load that would mark every avatar as owned.
  EXPECT_FALSE(DataAvatars::getInstance()->isOwned(15));
}

TEST_F(DataShopTest, TheAvatarInUseStaysOwnedWithoutARow) {
  // A record that chose a priced avatar before prices applied keeps it.
  player->setAvatar(12);
  EXPECT_TRUE(DataAvatars::getInstance()->isOwned(12));
  // The profile has no gems, so Nothing instead of NotEnough shows that ownership is checked
  // first.
  EXPECT_EQ(DataShop::BuyAvatar(12), ShopResult::Nothing);
}

TEST_F(DataShopTest, ARefusedWriteOnAnySideRollsTheWholeMoveBack) {
  // 1200 points reach the first stage only, so there is exactly one claim to test.
  DataAchieve::getInstance()->Post(AchieveType::SINGLE_ENDLESS, 1200);
  ASSERT_TRUE(player->AddGem(100, BookingEventType::WATCH_AD, ""));
  struct Case {
    const char* refuse;
    bool claim;  // else the purchase of avatar 8
  };
  // Each move has three writes, the ledger row, the balance and the thing gained, and each is
  // blocked once. A claim adds gems while an avatar costs them, so both directions are covered.
  const Case cases[] = {{"BEFORE INSERT ON t_booking", true}, {"BEFORE UPDATE ON t_player", true},
                        {"BEFORE UPDATE ON t_achieve", true}, {"BEFORE INSERT ON t_booking", false},
                        {"BEFORE UPDATE ON t_player", false}, {"BEFORE INSERT ON t_avatar", false}};
  for (const Case& c : cases) {
    // Adds the blocked write and the kind of move to any failure message from this round.
    SCOPED_TRACE(std::string(c.refuse) + (c.claim ? ", claim" : ", avatar"));
    Refuse(c.refuse);
    EXPECT_EQ(c.claim ? DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, 0) : DataShop::BuyAvatar(8),
              ShopResult::Failed);
    Allow();
    EXPECT_EQ(player->getNumGem(), 100);
    EXPECT_EQ(Gems(), 100);
    // The single row is the gift of 100 gems from the setup.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 1);
    EXPECT_EQ(Count("SELECT claim_idx FROM t_achieve WHERE id=101"), 0);
    EXPECT_EQ(DataAchieve::getInstance()->getItem(AchieveType::SINGLE_ENDLESS)->claimIdx, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_avatar"), 0);
    EXPECT_FALSE(DataAvatars::getInstance()->isOwned(8));
  }
  EXPECT_EQ(DataShop::ClaimAchieve(AchieveType::SINGLE_ENDLESS, 0), ShopResult::Done) << "all writes allowed again";
  EXPECT_EQ(DataShop::BuyAvatar(8), ShopResult::Done);
  // 100 gems plus 5 for the stage, less 20 for the avatar.
  EXPECT_EQ(player->getNumGem(), 85);
}

}  // namespace
}  // namespace vq::test
