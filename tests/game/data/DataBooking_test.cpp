/*
 * Checks the ledger of balance changes: what a row holds, how it is queued for upload and when it
 * is deleted. Rows are booked through DataPlayer's Add and Sub calls and read back through
 * DataBooking or raw SQL. A row is due for upload once it has an identity and until it has a
 * server id; after that it is deleted when it is old enough. Age is judged by two recorded times,
 * one from the device clock and one from TimeManager, so the tests set these clocks before
 * booking.
 */
#include "DataTestSupport.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/online/TimeManager.h"
#include "platform/services/Digest.h"

namespace vq::test {
namespace {

class DataBookingTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The clock is fixed before the profile starts, so rows booked later carry exactly this time
    // and can be compared for equality.
    DateTime::SetClockOverride(now);
    StartProfile();
    player = DataPlayer::getInstance();
    booking = DataBooking::getInstance();
  }
  const DateTime now = DateTime::FromParts(2025, 6, 10, 12, 0, 0);
  DataPlayer* player = nullptr;
  DataBooking* booking = nullptr;
};

TEST(DataBookingChecksum, TextAndDigestFollowTheEventMoneyDeltaAndResult) {
  EXPECT_EQ(DataBooking::ChecksumText(BookingEventType::BIKE_UNLOCK, MoneyType::COIN, -5000, 1200),
            "BIKE_UNLOCK_COIN_-5000_1200");
  // An event value without a name is written as its number, so it still has a well-defined check
  // value.
  EXPECT_EQ(DataBooking::ChecksumText(static_cast<BookingEventType>(999), MoneyType::GEM, 7, 7), "999_GEM_7_7");
  // SHA-1 of "abc" is a published test vector.
  EXPECT_EQ(Digest::Sha1HexUpper("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  const std::string sum = DataBooking::Checksum(BookingEventType::BIKE_UNLOCK, MoneyType::COIN, -5000, 1200);
  EXPECT_EQ(sum, Digest::Sha1HexUpper("BIKE_UNLOCK_COIN_-5000_1200"));
  // SHA-1 gives 20 bytes, written as two hex digits each.
  EXPECT_EQ(sum.size(), 40u);
}

TEST_F(DataBookingTest, EveryRowsCheckValueCanBeRecomputedFromItsColumns) {
  // The coins are added first because the opening 1000 would not cover 4800. The balance then runs
  // 1000 + 5000 - 4800 = 1200, the result expected of event 111 below.
  ASSERT_TRUE(player->AddCoin(5000, BookingEventType::LEVEL_TRY, ""));
  ASSERT_TRUE(player->SubCoin(4800, BookingEventType::BIKE_UNLOCK, ""));
  ASSERT_TRUE(player->AddGem(40, BookingEventType::ACHIEVE_CLAIM, "7_2"));
  ASSERT_TRUE(player->SubGem(30, BookingEventType::COLOR_UNLOCK, "4"));
  SQLite::Database db = Raw();
  SQLite::Statement q(db, "SELECT event, type, delta, result, checksum FROM t_booking ORDER BY id");
  int rows = 0;
  while (q.executeStep()) {
    ++rows;
    // The value is computed again from the stored columns alone, so a row whose delta or result
    // was stored differently from what was digested would show up here.
    EXPECT_EQ(q.getColumn(4).getString(),
              DataBooking::Checksum(static_cast<BookingEventType>(q.getColumn(0).getInt()),
                                    static_cast<MoneyType>(q.getColumn(1).getInt()), q.getColumn(2).getInt64(),
                                    q.getColumn(3).getInt64()));
  }
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(Count("SELECT result FROM t_booking WHERE event=111"), 1200);
}

TEST_F(DataBookingTest, AnUpgradeIsBookedWithItsNote) {
  ASSERT_TRUE(player->SubCoin(600, BookingEventType::BIKE_UPGRADE, "type_" + EnumName(BikeUpgradeType::MAX_SPEED) + "_lvl_3"));
  SQLite::Database db = Raw();
  SQLite::Statement q(db, "SELECT event, type, delta, note FROM t_booking");
  ASSERT_TRUE(q.executeStep());
  EXPECT_EQ(q.getColumn(0).getInt(), 112);
  EXPECT_EQ(q.getColumn(1).getInt(), 2);
  // SubCoin takes a positive amount and books it as a negative delta, so summing the deltas gives
  // the net change.
  EXPECT_EQ(q.getColumn(2).getInt(), -600);
  EXPECT_EQ(q.getColumn(3).getString(), "type_MAX_SPEED_lvl_3");
}

TEST_F(DataBookingTest, RowsWaitForAnIdentityThenAreDueOldestFirst) {
  ASSERT_TRUE(player->AddCoin(120, BookingEventType::LEVEL_TRY, ""));
  ASSERT_TRUE(player->AddCoin(80, BookingEventType::LEVEL_TRY, ""));
  // Both rows were booked before any login and have no identity, so nothing is due yet.
  EXPECT_FALSE(booking->QueryOneForUpload());
  booking->UpdateUidAndDeviceId(1001, 55);
  auto first = booking->QueryOneForUpload();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->uid, 1001);
  EXPECT_EQ(first->deviceId, 55);
  EXPECT_EQ(first->delta, 120);
  // The result is the balance right after this change, 1000 + 120, and not the current 1200.
  EXPECT_EQ(first->result, 1120);
  EXPECT_EQ(first->eventType, BookingEventType::LEVEL_TRY);
  EXPECT_EQ(first->moneyType, MoneyType::COIN);
  EXPECT_EQ(first->timeLocal, now);
  EXPECT_EQ(first->time, DateTime::Epoch());
  EXPECT_EQ(first->version, "1.0.0");

  // A later login stamps nothing that already has an identity; rows booked after login carry it.
  player->setUid(1001);
  player->setDeviceId(55);
  ASSERT_TRUE(player->AddGem(2, BookingEventType::WATCH_AD, ""));
  booking->UpdateUidAndDeviceId(2002, 66);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking WHERE uid=1001 AND device=55"), 3);

  // The server id marks the first row as acknowledged. It leaves the queue, and the next oldest
  // one, with delta 80, comes up.
  booking->UpdateServerId(first->id, 9001);
  auto second = booking->QueryOneForUpload();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->delta, 80);
}

TEST_F(DataBookingTest, AcknowledgedRowsAreDeletedOnlyWhenBothTimesAreOlderThanTwoDays) {
  // A row takes its times when it is booked, so both clocks are moved before each AddCoin that
  // needs another age.
  TimeManager::getInstance()->SetDateTime(now.AddDays(-3));
  DateTime::SetClockOverride(now.AddDays(-3));
  ASSERT_TRUE(player->AddCoin(1, BookingEventType::LEVEL_TRY, "old acknowledged"));
  ASSERT_TRUE(player->AddCoin(1, BookingEventType::LEVEL_TRY, "old due"));
  TimeManager::getInstance()->SetDateTime(now.AddHours(-1));
  DateTime::SetClockOverride(now.AddHours(-1));
  ASSERT_TRUE(player->AddCoin(1, BookingEventType::LEVEL_TRY, "recent acknowledged"));
  // The backend clock says old, the device clock says recent: the row stays.
  TimeManager::getInstance()->SetDateTime(now.AddDays(-5));
  ASSERT_TRUE(player->AddCoin(1, BookingEventType::LEVEL_TRY, "clocks disagree"));
  DateTime::SetClockOverride(now);
  booking->UpdateUidAndDeviceId(7, 8);
  SQLite::Database db = Raw();
  // Every row but "old due" is marked as acknowledged. That one is as old as the first and differs
  // only in having no server id, which must be enough to keep it.
  db.exec("UPDATE t_booking SET server_id=id+100 WHERE note<>'old due'");
  booking->DeleteUploaded();
  SQLite::Statement q(db, "SELECT note FROM t_booking ORDER BY id");
  std::vector<std::string> left;
  while (q.executeStep()) left.push_back(q.getColumn(0).getString());
  EXPECT_EQ(left, (std::vector<std::string>{"old due", "recent acknowledged", "clocks disagree"}));

  // Two days later the recent rows are 49 hours old by the device clock and are deleted too. The
  // row that remains is "old due", which is kept however old it gets.
  DateTime::SetClockOverride(now.AddDays(2));
  booking->DeleteUploaded();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 1);
}

TEST_F(DataBookingTest, NotesAreStoredAsWrittenWhateverTheyHold) {
  // Pasted into the text of a statement, the quote would end the string and the DELETE would run.
  // Two rows and an unchanged note show that it is stored as plain data.
  const std::string note = "d:1'; DELETE FROM t_booking; --";
  ASSERT_TRUE(player->AddGem(1, BookingEventType::LOGIN_REWARD, note));
  ASSERT_TRUE(player->AddGem(1, BookingEventType::LOGIN_REWARD, "d:2"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_booking"), 2);
  SQLite::Database db = Raw();
  EXPECT_EQ(db.execAndGet("SELECT note FROM t_booking ORDER BY id LIMIT 1").getString(), note);
}

TEST(DataBookingEvents, CustomisationKindsMapToTheirEvents) {
  EXPECT_EQ(DataBooking::ToEventType(BikeDressType::COLOR), BookingEventType::COLOR_UNLOCK);
  EXPECT_EQ(DataBooking::ToEventType(BikeDressType::WHEEL_COLOR), BookingEventType::WHEEL_UNLOCK);
  EXPECT_EQ(DataBooking::ToEventType(BikeDressType::DECAL), BookingEventType::DECAL_UNLOCK);
  // A kind without an event of its own maps to UNKNOWN and does not fail.
  EXPECT_EQ(DataBooking::ToEventType(BikeDressType::NONE), BookingEventType::UNKNOWN);
}

}  // namespace
}  // namespace vq::test
