// Each balance and experience change starts from the value stored in the database, never from a copy in
// memory that someone else (another process, a tool, a hand edit) may have outdated, and a change whose
// sum would not fit in 64 bits is refused before it is made.
#include <limits>

#include "DataTestSupport.h"
#include "game/data/DataPlayer.h"

namespace vq::test {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

class StoredBalanceTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    StartProfile();
    player = DataPlayer::getInstance();
  }
  // Changes a row behind the store's back, as a second process on the same file would.
  void StoreElsewhere(const std::string& row, int64_t val) {
    SQLite::Database db = Raw();
    SQLite::Statement q(db, "UPDATE t_player SET val=? WHERE name=?");
    q.bind(1, val);
    q.bind(2, row);
    ASSERT_EQ(q.exec(), 1);
  }
  int64_t Stored(const std::string& row) { return Count("SELECT val FROM t_player WHERE name='" + row + "'"); }
  DataPlayer* player = nullptr;
};

TEST_F(StoredBalanceTest, AChangeStartsFromTheStoredBalanceNotTheCopyInMemory) {
  StoreElsewhere("coin", 5000);
  StoreElsewhere("gem", 40);
  ASSERT_TRUE(player->AddCoin(10, BookingEventType::LEVEL_TRY, ""));
  ASSERT_TRUE(player->SubGem(15, BookingEventType::REVIVE_SINGLE, "9901_1"));
  EXPECT_EQ(Stored("coin"), 5010);
  EXPECT_EQ(Stored("gem"), 25);
  EXPECT_EQ(player->getNumCoin(), 5010) << "memory follows the stored balance";
  EXPECT_EQ(player->getNumGem(), 25);
  EXPECT_EQ(Count("SELECT result FROM t_booking WHERE type=2 ORDER BY id DESC LIMIT 1"), 5010);
  EXPECT_EQ(Count("SELECT result FROM t_booking WHERE type=1 ORDER BY id DESC LIMIT 1"), 25);
}

TEST_F(StoredBalanceTest, ASpendIsCheckedAgainstTheStoredBalance) {
  StoreElsewhere("coin", 100);  // spent elsewhere while this copy still reads 1000
  EXPECT_FALSE(player->SubCoin(500, BookingEventType::BIKE_UNLOCK, ""));
  EXPECT_EQ(Stored("coin"), 100);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 0);
}

TEST_F(StoredBalanceTest, ExperienceStartsFromTheStoredValue) {
  StoreElsewhere("exp", 399);
  ASSERT_TRUE(player->AddExp(1, ""));
  EXPECT_EQ(Stored("exp"), 400);
  EXPECT_EQ(player->getExp(), 400);
  EXPECT_EQ(player->getLevel(), 3);
}

// A tampered or damaged value near the 64-bit limits must not wrap around the below-zero guard.
TEST_F(StoredBalanceTest, AChangeWhoseSumDoesNotFitIsRefusedAndChangesNothing) {
  struct Case {
    const char* row;
    int64_t stored;
    int delta;
  };
  const Case cases[] = {
      {"coin", kMax - 5, 10},
      {"coin", kMin + 5, -10},
      {"gem", kMax, 1},
      {"gem", kMin, -1},
      {"exp", kMax - 1, 5},
      {"exp", kMin + 1, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.stored) + " " + std::to_string(c.delta));
    StoreElsewhere(c.row, c.stored);
    Restart();  // the copy in memory holds the same value, so only the sum is tested
    player = DataPlayer::getInstance();
    const int64_t booked = Count("SELECT COUNT(*) FROM t_booking");
    const std::string row = c.row;
    bool changed = true;
    if (row == "coin") changed = player->AddCoin(c.delta, BookingEventType::LEVEL_TRY, "");
    if (row == "gem") changed = player->AddGem(c.delta, BookingEventType::WATCH_AD, "");
    if (row == "exp") changed = player->AddExp(c.delta, "");
    EXPECT_FALSE(changed);
    EXPECT_EQ(Stored(c.row), c.stored);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), booked);
    StoreElsewhere(c.row, 0);
  }
}

TEST_F(StoredBalanceTest, SpendingTheLowestIntIsWellDefined) {
  // Negating the lowest int does not fit in an int; the spend is worked out in 64 bits.
  ASSERT_TRUE(player->SubCoin(std::numeric_limits<int>::min(), BookingEventType::LEVEL_TRY, ""));
  EXPECT_EQ(Stored("coin"), 1000 + 2147483648LL);
  EXPECT_EQ(Count("SELECT delta FROM t_booking"), 2147483648LL);
}

}  // namespace
}  // namespace vq::test
