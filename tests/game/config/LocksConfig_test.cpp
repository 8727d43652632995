/*
 * Checks the table of player levels that open race modes and sceneries. LocksConfig is one shared
 * instance, so after rewriting the copied LocksData a test calls Reload before it queries
 * getLevelLimit or isLocked. The fixture's TearDown reloads the shipped table, which keeps the
 * changes made here from reaching other tests.
 */
#include "CatalogueTestSupport.h"
#include "game/config/LocksConfig.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

class LocksConfigTest : public CatalogueTest {};

TEST_F(LocksConfigTest, LimitsAreReadDirectionOutsideModeInside) {
  // The JSON is keyed by direction and then mode, or by weather and then scenery, while the calls
  // take them the other way round. MARATHON under TWO is 8, so level 7 is locked and level 8 is
  // open.
  Write("LocksData", R"({"SingleModeLocks": {"ONE": {"ENDLESS": 1, "TIME": 3}, "TWO": {"MARATHON": 8}, "REVERSE": {"FREE": 0}},
                        "SingleSceneLocks": {"NOON": {"Desert": 4}, "NIGHT": {"City": 6}}})");
  LocksConfig& locks = LocksConfig::getInstance();
  ASSERT_TRUE(locks.Reload());
  EXPECT_EQ(locks.getLevelLimit(SinglePlayMode::MARATHON, WayDireMode::TWO), 8);
  EXPECT_TRUE(locks.isLocked(SinglePlayMode::MARATHON, WayDireMode::TWO, 7));
  EXPECT_FALSE(locks.isLocked(SinglePlayMode::MARATHON, WayDireMode::TWO, 8));
  EXPECT_EQ(locks.getLevelLimit(SinglePlayMode::TIME, WayDireMode::ONE), 3);
  // A member the file lacks reads as 0; 0 and 1 never lock.
  EXPECT_EQ(locks.getLevelLimit(SinglePlayMode::MARATHON, WayDireMode::ONE), 0);
  EXPECT_FALSE(locks.isLocked(SinglePlayMode::FREE, WayDireMode::REVERSE, 1));
  EXPECT_FALSE(locks.isLocked(SinglePlayMode::ENDLESS, WayDireMode::ONE, 1));
  EXPECT_EQ(locks.getLevelLimit(PlaySceneType::City, WeatherMode::NIGHT), 6);
  EXPECT_EQ(locks.getLevelLimit(PlaySceneType::Desert, WeatherMode::NOON), 4);
  EXPECT_FALSE(locks.isLocked(PlaySceneType::Seashore, WeatherMode::SNOWY, 1));
  // Codes outside the enumerations need level 1.
  EXPECT_EQ(locks.getLevelLimit(static_cast<SinglePlayMode>(9906), WayDireMode::ONE), 1);
  EXPECT_EQ(locks.getLevelLimit(PlaySceneType::Forest, static_cast<WeatherMode>(7)), 1);
}

TEST_F(LocksConfigTest, ABrokenFileKeepsTheTableItHad) {
  LocksConfig& locks = LocksConfig::getInstance();
  ASSERT_TRUE(locks.Reload());
  const int before = locks.getLevelLimit(SinglePlayMode::MARATHON, WayDireMode::REVERSE);
  // Must be above 1, so that neither a missing entry's 0 nor the fallback 1 could pass for the
  // kept value.
  ASSERT_GT(before, 1);
  Write("LocksData", R"({"SingleModeLocks": {"ONE": [1, 2]}, "SingleSceneLocks": {}})");
  // The array under ONE is refused, and the table is replaced only by a file that reads correctly.
  EXPECT_FALSE(locks.Reload());
  EXPECT_TRUE(Log::CapturedContains("LocksConfig"));
  EXPECT_EQ(locks.getLevelLimit(SinglePlayMode::MARATHON, WayDireMode::REVERSE), before);
}

TEST_F(LocksConfigTest, TheLockFollowsThePlayersLevel) {
  // Without a database the record holds level 1; the lookup by the record agrees with the table.
  LocksConfig& locks = LocksConfig::getInstance();
  ASSERT_TRUE(locks.Reload());
  // Without a level argument, isLocked takes the level from the player's record.
  EXPECT_FALSE(locks.isLocked(SinglePlayMode::ENDLESS, WayDireMode::ONE));
  EXPECT_TRUE(locks.isLocked(SinglePlayMode::MARATHON, WayDireMode::REVERSE));
  EXPECT_TRUE(locks.isLocked(PlaySceneType::Seashore, WeatherMode::SNOWY));
}

}  // namespace
}  // namespace vq::test
