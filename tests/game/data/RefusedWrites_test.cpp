// A database that refuses a write (damaged page, full disk, a constraint) must cost only that write: the
// game keeps running, balances stay as stored, and the prepared statements work again once the database
// takes writes again.
#include "DataTestSupport.h"
#include "game/data/DBController.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/data/detail/Connection.h"

namespace vq::test {
namespace {

// Blocks chosen writes with SQLite triggers on the game's own connection, tries player and ledger
// changes against them, then drops the trigger and repeats a change on the same open database.
// SetUp starts the profile before it fetches the player, and each Refuse is paired with an Allow
// for the same trigger name.
class RefusedWritesTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    StartProfile();
    player = DataPlayer::getInstance();
  }
  void Refuse(const std::string& trigger, const std::string& event) {
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves an open transaction
    // open, so undoing the earlier statements of a change falls to the store.
    data::Connection().exec("CREATE TRIGGER " + trigger + " " + event +
                            " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  void Allow(const std::string& trigger) { data::Connection().exec("DROP TRIGGER " + trigger); }
  DataPlayer* player = nullptr;
};

TEST_F(RefusedWritesTest, PlayerRowUpdatesFailCleanlyAndRecover) {
  Refuse("no_update", "BEFORE UPDATE ON t_player");
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(player->Modify("exp", 10 + i)) << "attempt " << i;
    EXPECT_FALSE(player->AddCoin(5, BookingEventType::LEVEL_TRY, "refused")) << "attempt " << i;
  }
  EXPECT_EQ(player->getNumCoin(), 1000);
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='coin'"), 1000);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 0) << "the ledger row rolls back with its balance";

  Allow("no_update");
  // 42 can only come from this call, since the refused attempts used 10, 11 and 12.
  EXPECT_TRUE(player->Modify("exp", 42));
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='exp'"), 42);
  EXPECT_TRUE(player->AddCoin(5, BookingEventType::LEVEL_TRY, "taken"));
  // The starting 1000 plus the one accepted 5; a refused 5 that was kept would show here.
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='coin'"), 1005);
}

TEST_F(RefusedWritesTest, LedgerInsertsFailCleanlyAndRecover) {
  Refuse("no_insert", "BEFORE INSERT ON t_booking");
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(DataBooking::getInstance()->Add(BookingEventType::LEVEL_TRY, MoneyType::COIN, 1, 1001, "x"));
    // Here the balance row itself may be written and only its ledger row is refused, so both must
    // fail together.
    EXPECT_FALSE(player->AddGem(2, BookingEventType::WATCH_AD, "refused"));
  }
  EXPECT_EQ(player->getNumGem(), 0);
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='gem'"), 0);

  Allow("no_insert");
  EXPECT_TRUE(player->AddGem(2, BookingEventType::WATCH_AD, "taken"));
  EXPECT_EQ(Count("SELECT val FROM t_player WHERE name='gem'"), 2);
  // One row for the accepted gems, none from the six refused inserts.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 1);
}

}  // namespace
}  // namespace vq::test
