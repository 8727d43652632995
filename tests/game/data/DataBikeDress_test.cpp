/*
 * Tests which colours and decals each bike owns and which it has in use, kept by two stores over
 * t_bike_dress and t_bike_dress_use. Owned ids are stored as comma-separated text, one row per
 * bike, type and type_2, where type_2 is the position of a decal and 0 for the other types. The
 * store answers from lists it parsed at load, so a test that edits rows with raw SQL needs a
 * Restart before the store sees them.
 */
#include "DataTestSupport.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataBikeDress.h"
#include "game/data/DataBikeDressUse.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

class DataBikeDressTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    StartProfile();
    dress = DataBikeDress::getInstance();
    use = DataBikeDressUse::getInstance();
  }
  std::string Ids(int bike, int type, int type2) {
    SQLite::Database db = Raw();
    SQLite::Statement q(db, "SELECT ids FROM t_bike_dress WHERE bike=? AND type=? AND type_2=?");
    q.bind(1, bike);
    q.bind(2, type);
    q.bind(3, type2);
    return q.executeStep() ? q.getColumn(0).getString() : "<none>";
  }
  DataBikeDress* dress = nullptr;
  DataBikeDressUse* use = nullptr;
};

TEST_F(DataBikeDressTest, EveryBikeStartsWithTheDefaultsOwned) {
  const int64_t bikes = static_cast<int64_t>(cfg->BikesConfig().size());
  // Three rows per bike start with id 1, and the eleven decal positions, type 3, start with id 0:
  // 3 + 11 = 14 rows.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_dress WHERE type<>3 AND ids='1'"), bikes * 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_dress WHERE type=3 AND ids='0'"), bikes * 11);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_dress"), bikes * 14);
  for (const BikeConfig& b : cfg->BikesConfig()) {
    EXPECT_TRUE(dress->HasDress(b.id, BikeDressType::COLOR, 1));
    EXPECT_TRUE(dress->HasDress(b.id, BikeDressType::WHEEL_COLOR, 1));
    EXPECT_FALSE(dress->HasDress(b.id, BikeDressType::COLOR, 2));
    EXPECT_TRUE(dress->HasDecal(b.id, BikeDecalPosType::HEAD, 0));
    EXPECT_FALSE(dress->HasDecal(b.id, BikeDecalPosType::HEAD, 1));
  }
  EXPECT_FALSE(dress->HasDress(99, BikeDressType::COLOR, 1));
  EXPECT_FALSE(dress->HasDecal(99, BikeDecalPosType::HEAD, 0));
  // A decal is owned per position, which HasDress has no argument for. It logs and answers false,
  // even for decal 0, which HasDecal reports as owned.
  EXPECT_FALSE(dress->HasDress(1, BikeDressType::DECAL, 0));
  EXPECT_TRUE(Log::CapturedContains("HasDress can't use with DECAL"));
  Restart();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_dress"), bikes * 14);
}

TEST_F(DataBikeDressTest, UnlocksAppendInOrderAndRepeatsWriteNothing) {
  dress->Unlock(2, BikeDressType::COLOR, 4, 0);
  EXPECT_EQ(Ids(2, 1, 0), "1,4");
  dress->Unlock(2, BikeDressType::COLOR, 2, 0);
  EXPECT_EQ(Ids(2, 1, 0), "1,4,2");
  // The row is changed behind the store's back. Had the repeated unlock written its list again,
  // "marker" would be gone.
  Raw().exec("UPDATE t_bike_dress SET ids='marker' WHERE bike=2 AND type=1");
  dress->Unlock(2, BikeDressType::COLOR, 4, 0);
  EXPECT_EQ(Ids(2, 1, 0), "marker");
  dress->UnlockDecal(2, BikeDecalPosType::TAIL, 3);
  EXPECT_EQ(Ids(2, 3, Code(BikeDecalPosType::TAIL)), "0,3");
  EXPECT_TRUE(dress->HasDecal(2, BikeDecalPosType::TAIL, 3));
  EXPECT_FALSE(dress->HasDecal(2, BikeDecalPosType::HIP, 3));
}

TEST_F(DataBikeDressTest, OwnedListsSkipPiecesThatAreNotNumbers) {
  EXPECT_EQ(DataBikeDress::ParseIds("1,,x,3"), (std::vector<int>{1, 3}));
  EXPECT_EQ(DataBikeDress::ParseIds(""), std::vector<int>{});
  // A piece counts only if all of it is a number that fits an int: "7 " fails on its trailing
  // space and 99999999999 on its size, which leaves 0 and 5.
  EXPECT_EQ(DataBikeDress::ParseIds("0,-,7 ,99999999999,5"), (std::vector<int>{0, 5}));
  Raw().exec("UPDATE t_bike_dress SET ids='1,,x,3' WHERE bike=3 AND type=1");
  Restart();
  const DataBikeDressItem* item = DataBikeDress::getInstance()->getItem(3);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->dresses.at(BikeDressType::COLOR), (std::vector<int>{1, 3}));
}

TEST_F(DataBikeDressTest, ALostDefaultIsOwnedAgainAtLoad) {
  Raw().exec("UPDATE t_bike_dress SET ids='5' WHERE bike=1 AND type=2");
  Restart();
  EXPECT_TRUE(DataBikeDress::getInstance()->HasDress(1, BikeDressType::WHEEL_COLOR, 1));
  // The default is appended after what was there, and the row itself is updated, not just the list
  // in memory.
  EXPECT_EQ(Ids(1, 2, 0), "5,1");
}

TEST_F(DataBikeDressTest, TheChoiceInUseSurvivesARestart) {
  EXPECT_EQ(use->getColor(1), 1);
  EXPECT_EQ(use->getWheelColor(1), 1);
  EXPECT_EQ(use->getDecal(1, BikeDecalPosType::HEAD), 0);
  use->Use(1, BikeDressType::COLOR, 4);
  use->Use(1, BikeDressType::COLOR, 6);
  use->UseDecal(1, BikeDecalPosType::HEAD, 5);
  use->UseDecal(1, BikeDecalPosType::HEAD, 0);
  use->UseDecal(1, BikeDecalPosType::HEAD, 7);
  // The second colour replaced the first in the same row, so the table holds a choice and not a
  // history of them.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_dress_use WHERE bike=1 AND type=1"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_bike_dress_use WHERE bike=1 AND type=3 AND type_2=1"), 2);
  Restart();
  DataBikeDressUse* u = DataBikeDressUse::getInstance();
  EXPECT_EQ(u->getColor(1), 6);
  EXPECT_EQ(u->getDecal(1, BikeDecalPosType::HEAD), 7);
  EXPECT_EQ(u->getDecal(1, BikeDecalPosType::TAIL), 0);
  EXPECT_EQ(u->getWheelColor(1), 1);
}

}  // namespace
}  // namespace vq::test
