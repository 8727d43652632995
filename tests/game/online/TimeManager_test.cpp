// The backend clock: unknown (1970) until a fetch succeeds, then running with the game clock (still while
// paused), fetched again every 30 s or 15 s after a network error; a malformed time changes nothing; rows
// booked and races started are stamped with it.
#include "game/online/TimeManager.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "OnlineTest.h"
#include "game/data/DBController.h"
#include "game/data/DataLevelsTry.h"
#include "game/data/DataPlayer.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

// The clock is a single shared instance, while the TimeManagerHost that a test makes does the
// fetching. A test without a host can hand replies to TakeReply itself.
class TimeManagerTest : public test::OnlineTest {
 protected:
  TimeManager* clock = TimeManager::getInstance();
};

TEST_F(TimeManagerTest, UnknownUntilTheFirstReplyThenRunningWithTheGameClock) {
  EXPECT_EQ(clock->getDateTime(), DateTime::Epoch());
  // The unknown clock stands at 1970-01-01, so its day of the month is 1.
  EXPECT_EQ(clock->Day(), 1);
  EXPECT_FALSE(clock->isDateTimeInited());
  // Two seconds before midnight, so that a short run carries the clock into the next day.
  backend->SetTime("2025-03-04 23:59:58");
  Make<TimeManagerHost>("TimeManager");
  Lockstep(DT * 2);
  ASSERT_TRUE(clock->isDateTimeInited());
  const DateTime fetched = DateTime::FromParts(2025, 3, 4, 23, 59, 58);
  // Not an exact match, since the clock may already have run on for part of the stepped frames.
  EXPECT_GE(clock->getDateTime(), fetched);
  EXPECT_EQ(Requests("/time"), 1u);
  EXPECT_EQ(backend->server.requestsTo("/velquora/time")[0].Q("uid"), "0") << "asked before any login";
  EXPECT_TRUE(Log::CapturedContains("getTime Received: 2025-03-04 23:59:58"));

  const DateTime before = clock->getDateTime();
  // 23:59:58 plus 1.008 s is still the 4th; the further second below makes 2.008 s, just past
  // midnight.
  Lockstep(1.008f);
  EXPECT_NEAR(static_cast<double>(clock->getDateTime().ms - before.ms), 1008.0, 20) << "one second of play later";
  EXPECT_EQ(clock->Day(), 4);
  Lockstep(1.0f);
  EXPECT_EQ(clock->Day(), 5) << "the backend's midnight passed";

  Time::setTimeScale(0);
  const DateTime paused = clock->getDateTime();
  Lockstep(5);
  EXPECT_EQ(clock->getDateTime(), paused) << "a paused game's clock stands";
  Time::setTimeScale(1);
}

TEST_F(TimeManagerTest, FetchedAgainEveryThirtySecondsAndFifteenAfterANetworkError) {
  // One lost reply: the first fetch fails and the later ones get through.
  backend->server.SetFault(test::Fault::LostReply, 1, "/velquora/time");
  Make<TimeManagerHost>("TimeManager");
  Lockstep(0.1f);
  EXPECT_FALSE(clock->isDateTimeInited());
  EXPECT_TRUE(Log::CapturedContains("getTime Web Error: "));
  // With the first fetch near 0 s, the next come at about 15, 45 and 75 s. The 75.1 s stepped in
  // all take in the last of these and stop well before 105 s.
  Lockstep(75);
  const auto gaps = Gaps("/time");
  ASSERT_EQ(gaps.size(), 3u);
  EXPECT_NEAR(gaps[0], 15, 0.05);
  EXPECT_NEAR(gaps[1], 30, 0.05);
  EXPECT_NEAR(gaps[2], 30, 0.05);
  EXPECT_TRUE(clock->isDateTimeInited());
}

TEST_F(TimeManagerTest, AMalformedTimeIsIgnoredAndTheKnownOneRunsOn) {
  // No host is made here, so no fetch interferes, and no frames are stepped, so the known time can
  // be compared exactly.
  EXPECT_TRUE(clock->TakeReply(R"({"time":"2025-01-01 10:00:00"})"));
  const DateTime known = clock->getDateTime();
  // In order: a fraction of a second, null, no time at all, 30 February, a number instead of text,
  // a body that is not JSON, and a leading space. 2024 is a leap year, so 29 February itself is
  // not the reason for a refusal.
  const char* replies[] = {R"({"time":"2024-02-29 23:59:59.5"})", R"({"time":null})", R"({"ret":0})",
                           R"({"time":"2024-02-30 10:00:00"})", R"({"time":20240229})", "not json",
                           R"({"time":" 2024-02-29 23:59:59"})"};
  for (const char* r : replies) {
    EXPECT_FALSE(clock->TakeReply(r)) << r;
    EXPECT_EQ(clock->getDateTime(), known) << r;
  }
  // From the unknown state a malformed time must not make the clock count as known either.
  clock->Reset();
  EXPECT_FALSE(clock->TakeReply(R"({"time":"2024-02-29 23:59:59.5"})"));
  EXPECT_FALSE(clock->isDateTimeInited());
}

TEST_F(TimeManagerTest, LedgerRowsAndRaceAttemptsAreStampedWithTheBackendClock) {
  // Booked before a host exists, so its start time is taken from the unknown clock.
  const int64_t early = DataLevelsTry::getInstance()->Insert(9901, WayDireMode::ONE, PlaySceneType::Forest,
                                                              WeatherMode::NOON, 1);
  backend->SetTime("2031-07-08 09:10:11");
  Make<TimeManagerHost>("TimeManager");
  Lockstep(DT * 2);
  ASSERT_TRUE(DataPlayer::getInstance()->AddCoin(25, BookingEventType::LEVEL_TRY, ""));
  // Closes the row opened before the fetch, so one row holds both the unknown and the known time.
  DataLevelsTry::getInstance()->UpdateResult(early, 0, 1, 1000, 0, 25, {}, "", "");
  // A second, read-only connection reads the stored text itself, not values held by the data
  // classes.
  SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT time FROM t_booking").getString(), "2031-07-08 09:10:11");
  SQLite::Statement q(db, "SELECT start_time, end_time FROM t_level_try");
  ASSERT_TRUE(q.executeStep());
  EXPECT_EQ(q.getColumn(0).getString(), "1970-01-01 00:00:00") << "set up before the clock was known";
  EXPECT_EQ(q.getColumn(1).getString(), "2031-07-08 09:10:11");
}

}  // namespace
}  // namespace vq
