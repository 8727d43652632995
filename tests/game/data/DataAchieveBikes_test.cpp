/*
 * Checks how achievement progress, stage claims, owned bikes and upgrade levels are stored and
 * loaded again. Both fixtures start a profile and keep a pointer to the store under test; after a
 * Restart the tests fetch the store anew with getInstance. The two stores are linked, since
 * unlocking or upgrading a bike also moves the progress of BUY_BIKE or BUY_UPGRADE. How a posted
 * value changes progress, and on which side of its goal a stage is reached, depends on the
 * achievement's count type.
 */
#include "DataTestSupport.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataAchieve.h"
#include "game/data/DataBikes.h"

namespace vq::test {
namespace {

class DataAchieveTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    StartProfile();
    achieve = DataAchieve::getInstance();
  }
  // Only for kinds the catalogue lists: getItem gives nothing for the others, and the result is
  // dereferenced unchecked.
  int Progress(AchieveType t) { return achieve->getItem(t)->progress; }
  // Finds the entry by type and not by position. A kind the catalogue lacks throws, which gtest
  // reports as a failure of the test.
  const AchieveConfig& Cfg(AchieveType t) {
    for (const AchieveConfig& c : cfg->AchievesConfig())
      if (c.type == t) return c;
    throw std::runtime_error("no such achievement");
  }
  DataAchieve* achieve = nullptr;
};

TEST_F(DataAchieveTest, AFreshDatabaseHasOneRowPerAchievementWithItsStartValue) {
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_achieve"), static_cast<int64_t>(cfg->AchievesConfig().size()));
  for (const AchieveConfig& c : cfg->AchievesConfig()) {
    // A SMALL achievement keeps the lowest value posted, so it starts at the largest int and the
    // first real result replaces it. BUY_BIKE is tested first because it starts at 1, for the bike
    // owned from the beginning.
    const int64_t want = c.type == AchieveType::BUY_BIKE ? 1 : c.countType == AchieveCountType::SMALL ? 2147483647 : 0;
    EXPECT_EQ(Count("SELECT progress FROM t_achieve WHERE id=" + std::to_string(Code(c.type))), want) << Code(c.type);
    EXPECT_EQ(Count("SELECT claim_idx FROM t_achieve WHERE id=" + std::to_string(Code(c.type))), 0);
  }
  EXPECT_FALSE(achieve->getItem(AchieveType::LEVEL_PASS));
}

TEST_F(DataAchieveTest, EachCountTypeKeepsItsOwnKindOfProgress) {
  // The highest value is kept: 300 after 500 changes nothing, 700 does.
  achieve->Post(AchieveType::SINGLE_ENDLESS, 500);
  achieve->Post(AchieveType::SINGLE_ENDLESS, 300);
  EXPECT_EQ(Progress(AchieveType::SINGLE_ENDLESS), 500);
  achieve->Post(AchieveType::SINGLE_ENDLESS, 700);
  EXPECT_EQ(Progress(AchieveType::SINGLE_ENDLESS), 700);

  // Here the lowest value is kept, so 320 after 295 changes nothing.
  achieve->Post(AchieveType::SINGLE_DISTANCE, 295);
  achieve->Post(AchieveType::SINGLE_DISTANCE, 320);
  EXPECT_EQ(Progress(AchieveType::SINGLE_DISTANCE), 295);

  for (int i = 0; i < 4; ++i) achieve->Post(AchieveType::SINGLE_DISTANCE_NUM, 1);
  EXPECT_EQ(Progress(AchieveType::SINGLE_DISTANCE_NUM), 4);
  // Totals stop at the largest int and do not wrap to a negative number: 2147483000 + 5000 would
  // be 2147488000, which is past 2147483647.
  achieve->Post(AchieveType::SINGLE_ENDLESS_TOTAL, 2147483000);
  achieve->Post(AchieveType::SINGLE_ENDLESS_TOTAL, 5000);
  EXPECT_EQ(Progress(AchieveType::SINGLE_ENDLESS_TOTAL), 2147483647);

  // Kinds the catalogue does not list are ignored.
  achieve->Post(AchieveType::LEVEL_PASS, 3);
  EXPECT_FALSE(achieve->getItem(AchieveType::LEVEL_PASS));

  Restart();
  achieve = DataAchieve::getInstance();
  EXPECT_EQ(Progress(AchieveType::SINGLE_ENDLESS), 700);
  EXPECT_EQ(Progress(AchieveType::SINGLE_DISTANCE), 295);
  EXPECT_EQ(Progress(AchieveType::SINGLE_DISTANCE_NUM), 4);
}

TEST_F(DataAchieveTest, StagesAreReachedByTheCountTypesRuleAndClaimedInOrderOnce) {
  const AchieveConfig& best = Cfg(AchieveType::SINGLE_DISTANCE);
  ASSERT_EQ(best.countType, AchieveCountType::SMALL);
  const AchieveSubConfig first = *best.getSub(0);
  // Nothing has been posted yet, and the start value of 2147483647 lies far above the goal, so an
  // untouched SMALL achievement is not claimable.
  EXPECT_FALSE(achieve->getItem(best.type)->CanClaim(best, first));
  // For SMALL the goal is an upper limit: one above it is not enough, exactly on it is.
  achieve->Post(best.type, first.goal + 1);
  EXPECT_FALSE(achieve->getItem(best.type)->CanClaim(best, first));
  achieve->Post(best.type, first.goal);
  EXPECT_TRUE(achieve->getItem(best.type)->CanClaim(best, first));

  // claimIdx is the next stage to claim. Stage 1 is refused while it is 0, claiming stage 0 moves
  // it to 1, and a second claim of stage 0 is then refused, so a reward cannot be taken twice.
  EXPECT_FALSE(achieve->Claim(best.type, 1));
  EXPECT_TRUE(achieve->Claim(best.type, 0));
  EXPECT_FALSE(achieve->Claim(best.type, 0));
  EXPECT_EQ(achieve->getItem(best.type)->claimIdx, 1);
  EXPECT_FALSE(achieve->Claim(AchieveType::FB_SHARE, 0));
  Restart();
  EXPECT_EQ(DataAchieve::getInstance()->getItem(best.type)->claimIdx, 1);

  const AchieveConfig& high = Cfg(AchieveType::SINGLE_ENDLESS);
  // An item built by hand tests the opposite rule without the store: the goal is a lower limit
  // here, missed at goal - 1 and met at goal.
  DataAchieveItem item{high.type, high.subList[0].goal - 1, 0};
  EXPECT_FALSE(item.CanClaim(high, high.subList[0]));
  item.progress = high.subList[0].goal;
  EXPECT_TRUE(item.CanClaim(high, high.subList[0]));
}

class DataBikesTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    StartProfile();
    bikes = DataBikes::getInstance();
  }
  DataBikes* bikes = nullptr;
};

TEST_F(DataBikesTest, AFreshDatabaseOwnsBikeOneAndEveryBikeStartsAtLevelOne) {
  EXPECT_TRUE(bikes->hasBike(1));
  EXPECT_EQ(bikes->BikeIds(), std::vector<int>{1});
  EXPECT_EQ(DataAchieve::getInstance()->getItem(AchieveType::BUY_BIKE)->progress, 1);
  // Each bike has five rows, one per upgrade type, whether it is owned or not. Level one is a
  // stored row and not a fallback, since a bike without rows reads as level 0.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_upgrade"), static_cast<int64_t>(cfg->BikesConfig().size() * 5));
  for (const BikeConfig& b : cfg->BikesConfig())
    for (BikeUpgradeType t : ALL_UPGRADE_TYPES) EXPECT_EQ(bikes->getUpgradeLevel(b.id, t), 1);
}

TEST_F(DataBikesTest, UpgradesAndUnlocksAreCountedForTheAchievements) {
  bikes->Upgrade(1, BikeUpgradeType::MAX_SPEED);
  bikes->Upgrade(1, BikeUpgradeType::MAX_SPEED);
  // Bike 2 is not unlocked yet. The store takes the upgrade all the same, so a caller that wants
  // ownership must check it first.
  bikes->Upgrade(2, BikeUpgradeType::NITRO);
  EXPECT_EQ(bikes->getUpgradeLevel(1, BikeUpgradeType::MAX_SPEED), 3);
  EXPECT_EQ(bikes->getUpgradeLevel(2, BikeUpgradeType::NITRO), 2);
  EXPECT_EQ(DataAchieve::getInstance()->getItem(AchieveType::BUY_UPGRADE)->progress, 3);

  bikes->unlockBike(2);
  bikes->unlockBike(4);
  // The repeat adds neither an id nor progress: bike 1 from the start plus bikes 2 and 4 make 3.
  bikes->unlockBike(4);
  EXPECT_EQ(bikes->BikeIds(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(DataAchieve::getInstance()->getItem(AchieveType::BUY_BIKE)->progress, 3);

  Restart();
  DataBikes* b = DataBikes::getInstance();
  EXPECT_EQ(b->BikeIds(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(b->getUpgradeLevel(1, BikeUpgradeType::MAX_SPEED), 3);
  EXPECT_EQ(b->getUpgradeLevel(2, BikeUpgradeType::NITRO), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_upgrade"), static_cast<int64_t>(cfg->BikesConfig().size() * 5));
}

TEST_F(DataBikesTest, ABikeANewerCatalogueAddsGetsLevelOneRowsAndOldRowsKeepTheirLevels) {
  bikes->Upgrade(1, BikeUpgradeType::HANDLING);
  // This leaves the table as a catalogue with only bike 1 would have. The rows are deleted through
  // a separate connection, so it takes the Restart for the store to see the gap and fill it.
  Raw().exec("DELETE FROM t_bike_upgrade WHERE bike_id<>1");
  Restart();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_upgrade"), static_cast<int64_t>(cfg->BikesConfig().size() * 5));
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(1, BikeUpgradeType::HANDLING), 2);
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(7, BikeUpgradeType::HANDLING), 1);
  // Rows of a bike the catalogue no longer lists stay readable.
  Raw().exec("INSERT INTO t_bike_upgrade (bike_id, type, level) VALUES (99, 2, 6)");
  Restart();
  // Type 2 in the inserted row is read back as MAX_SPEED. Bike 12345 has no row at all and gives
  // 0, which no listed bike has after a load.
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(99, BikeUpgradeType::MAX_SPEED), 6);
  EXPECT_EQ(DataBikes::getInstance()->getUpgradeLevel(12345, BikeUpgradeType::MAX_SPEED), 0);
}

}  // namespace
}  // namespace vq::test
