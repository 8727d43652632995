// The report uploader against a fake backend: each lane's pacing (first look, idle back-off, the wait
// after an acknowledgement), what a report carries, and the fault matrix: whatever the network or the
// backend does, frames keep running, the row stays due and is sent again on the doubling back-off, and
// once the backend recovers every row is stored exactly once.
#include "game/online/BookingController.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cmath>
#include <cstdio>

#include "OnlineTest.h"
#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/online/TimeManager.h"
#include "game/online/ProfileController.h"
#include "game/online/UploadLane.h"
#include "game/race/RaceContext.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

using test::Fault;

/// One lane as seen from outside, frame by frame: when a report went out and when it settled.
struct LaneLog {
  // Game times in seconds; sends[i] and settles[i] belong to the same report as long as no report
  // is in flight when logging starts.
  std::vector<double> sends, settles;
  std::vector<int> delaysAfter;  // the lane's back-off right after each settle
  std::vector<int> framesInFlight;
  bool busy = false;
  int frames = 0;

  // Finds sends and settles from changes of the busy flag between calls, so it has to be called
  // once after each frame. A report that started and settled within one frame would go unnoticed.
  void Observe(bool nowBusy, int delay) {
    const double t = Time::timeAsDouble();
    if (nowBusy && !busy) {
      sends.push_back(t);
      frames = 0;
    }
    // Comes after the reset above, so the frame in which the report started counts as the first.
    if (nowBusy) ++frames;
    if (!nowBusy && busy) {
      settles.push_back(t);
      delaysAfter.push_back(delay);
      framesInFlight.push_back(frames);
    }
    busy = nowBusy;
  }
  // Counts settles by their back-off. Failures double the wait (2000, 4000, 8000 and so on up to
  // 30000), and these values never meet the success waits of 1000 and 3000, so any other value
  // means a failure.
  int failures() const {
    int n = 0;
    for (int d : delaysAfter)
      if (d != BookingController::LEVEL_OK_WAIT_MS && d != BookingController::BOOKING_OK_WAIT_MS) ++n;
    return n;
  }
};

/// Frames a wait of ms takes at 16 ms a frame, as the lane counts it down.
double WaitSeconds(int ms) { return std::ceil(ms / 16.0) * 0.016; }

class BookingControllerTest : public test::OnlineTest {
 protected:
  // Each attempt is inserted and then finished, as a race would do it, with a score and remaining
  // value that differ per row. The boosters text has a comma and a tilde, which must survive the
  // trip through a query string.
  void AddAttempts(int n) {
    for (int i = 0; i < n; ++i) {
      const int64_t id = DataLevelsTry::getInstance()->Insert(9901, WayDireMode::ONE, PlaySceneType::City,
                                                               WeatherMode::NIGHT, 2);
      DataLevelsTry::getInstance()->UpdateResult(id, 0, 1000 + i, 12000, 0, 40 + i,
                                                 {{"meters", "850"}, {"boosters", "2,3~4"}}, "", "");
    }
  }
  // Each AddCoin leaves one ledger row, with deltas 10, 11, 12 and so on.
  void AddLedgerRows(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(DataPlayer::getInstance()->AddCoin(10 + i, BookingEventType::LEVEL_TRY, ""));
  }
  // Opens a connection of its own, so it counts what the database file holds and not what the game
  // keeps in memory.
  int64_t AttemptsLeft() {
    SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM t_level_try").getInt64();
  }
  // Acknowledged ledger rows stay in the table and get a server id, whereas acknowledged attempts
  // are deleted; hence the condition here and the plain count above.
  int64_t LedgerUnacknowledged() {
    SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM t_booking WHERE server_id = 0").getInt64();
  }
  /// Steps frames (freely, or in lockstep with the network) and logs both lanes after each one.
  void Step(bool lockstep) {
    if (lockstep) Lockstep(DT);
    else busyFrames += Run(DT);
    // Both lanes are read after the same frame, and the back-off is taken together with the busy
    // flag, so a settle is logged with the wait it has just set.
    levels.Observe(up->_syncingLevels, up->_syncCdMsDelayLevels);
    bookings.Observe(up->_syncingBookings, up->_syncCdMsDelayBookings);
  }

  // Null until the test creates the uploader, which must happen before the first Step().
  BookingController* up = nullptr;
  LaneLog levels, bookings;
  int busyFrames = 0;
};

TEST_F(BookingControllerTest, IdleLanesLookAtHalfASecondAndASecondThenBackOffToThirtySeconds) {
  AddAttempts(1);
  AddLedgerRows(1);  // due rows, but no player id yet: nothing may be sent
  up = Make<BookingController>("BookingController");
  std::vector<double> looksB, looksL;
  int lastB = up->_syncCdMsDelayBookings, lastL = up->_syncCdMsDelayLevels;
  // The seventh look comes after about 0.5 + 2 + 4 + 8 + 16 + 30 + 30 = 90.5 s on the ledger lane
  // and 91 s on the other, so 104 s takes in all seven.
  for (int i = 0; i < 6500; ++i) {  // 104 s
    Step(true);
    // With nothing sent, a look shows only in the wait it sets. Up to 30000 each look changes the
    // back-off; from then on the value stays the same, and a countdown equal to the full back-off
    // marks the frame of the look.
    if (up->_syncCdMsDelayBookings != lastB || up->_syncCdMsDelayBookings == 30000) {
      if (up->_syncCdMsBookings == up->_syncCdMsDelayBookings) looksB.push_back(Time::timeAsDouble());
      lastB = up->_syncCdMsDelayBookings;
    }
    if (up->_syncCdMsDelayLevels != lastL || up->_syncCdMsDelayLevels == 30000) {
      if (up->_syncCdMsLevels == up->_syncCdMsDelayLevels) looksL.push_back(Time::timeAsDouble());
      lastL = up->_syncCdMsDelayLevels;
    }
  }
  EXPECT_EQ(backend->server.requestCount(), 0u);
  ASSERT_GE(looksB.size(), 7u);
  ASSERT_GE(looksL.size(), 7u);
  // 500 ms is 31.25 frames of 16 ms, so the look falls on frame 32, at 0.512 s.
  EXPECT_NEAR(looksB[0], WaitSeconds(500), 1e-3) << "the ledger lane first looks after 0.5 s";
  EXPECT_NEAR(looksL[0], WaitSeconds(1000), 1e-3) << "the attempt lane after 1 s";
  const int backOff[] = {2000, 4000, 8000, 16000, 30000, 30000};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(looksB[i + 1] - looksB[i], WaitSeconds(backOff[i]), 1e-3) << "ledger look " << i + 1;
    EXPECT_NEAR(looksL[i + 1] - looksL[i], WaitSeconds(backOff[i]), 1e-3) << "attempt look " << i + 1;
  }
}

TEST_F(BookingControllerTest, ABacklogDrainsOldestFirstAtOneAttemptASecondAndOneLedgerRowEveryThree) {
  AddAttempts(10);
  AddLedgerRows(3);
  // The uid does not fit in 32 bits, so a narrowing anywhere on its way to the report would change
  // it.
  LogIn(5000000000, 88, "tok-backlog");  // the attempts carry no id of their own: the player's current one goes
  up = Make<BookingController>("BookingController");
  // 1500 frames are 24 s, well above the ten seconds or so that ten attempts take; the limit only
  // keeps a stuck lane from looping forever.
  for (int i = 0; i < 1500 && (AttemptsLeft() > 0 || LedgerUnacknowledged() > 0); ++i) Step(true);
  EXPECT_EQ(AttemptsLeft(), 0) << "acknowledged attempts are deleted";
  EXPECT_EQ(LedgerUnacknowledged(), 0);
  EXPECT_EQ(backend->levelsStored(), 10);
  EXPECT_EQ(backend->bookingsStored(), 3);

  const auto reports = backend->server.requestsTo("/velquora/report_level");
  ASSERT_EQ(reports.size(), 10u);
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].Q("uid"), "5000000000");
    EXPECT_EQ(reports[i].Q("local_id"), std::to_string(i + 1)) << "in id order";
    EXPECT_EQ(reports[i].Q("localid"), reports[i].Q("local_id"));
  }
  // The wait starts when the report settles, one frame after it was sent. 1000 ms takes 63 frames,
  // or 1.008 s, and that frame is added on top.
  for (double gap : Gaps("/report_level")) EXPECT_NEAR(gap, WaitSeconds(1000) + DT, 1e-3) << "one a second";
  for (double gap : Gaps("/report_booking")) EXPECT_NEAR(gap, WaitSeconds(3000) + DT, 1e-3) << "one every 3 s";
  EXPECT_TRUE(Log::CapturedContains("BookingController.ReportLevelIfHave 10"));
  EXPECT_TRUE(Log::CapturedContains("ReportLevelIfHave: " + backend->base() + "/report_level?uid=5000000000&local_id=1&"));
  EXPECT_TRUE(Log::CapturedContains("BookingController.ReportBookingIfHave Received: {\"ret\":0,\"id_in_server\":"));
}

TEST_F(BookingControllerTest, ReportsCarryEveryKeyInOrderWithTextsAndTimesIntact) {
  // The clock is set before any row is made, because rows get their time when they are written and
  // not when they are sent.
  TimeManager::getInstance()->SetDateTime(DateTime::FromParts(2025, 3, 4, 10, 0, 0));
  AddAttempts(1);
  LogIn();
  // The space and the ampersand in the note would split or alter the query if they were not
  // escaped.
  ASSERT_TRUE(DataPlayer::getInstance()->AddGem(5, BookingEventType::LOGIN_REWARD, "d:3 & more"));
  {
    // A row stamped with another identity keeps it in its report.
    SQLite::Database db(DBController::getInstance()->path(), SQLite::OPEN_READWRITE);
    db.exec("UPDATE t_booking SET uid = 55, device = 66");
  }
  up = Make<BookingController>("BookingController");
  // Long enough for each lane's first look, at 0.512 s and 1.008 s.
  Lockstep(1.2f);
  const auto level = backend->server.requestsTo("/velquora/report_level").at(0);
  std::vector<std::string> keys;
  for (const auto& [k, v] : level.query) keys.push_back(k);
  // Comparing a vector checks the order of the keys as well as their presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"uid", "local_id", "level", "waydire", "scene", "weather", "pass",
                                            "score", "duration", "bike", "boosters", "inter_ad", "meters", "remain",
                                            "revive_num", "revive_ad", "revive_gem", "revive_cant", "starttimelocal",
                                            "endtimelocal", "starttime", "endtime", "ver", "localid"}));
  EXPECT_EQ(level.Q("uid"), "77");
  // Enum values travel as numbers: City goes out as 3, and so does NIGHT in the next key.
  EXPECT_EQ(level.Q("scene"), "3");
  EXPECT_EQ(level.Q("weather"), "3");
  EXPECT_EQ(level.Q("boosters"), "2,3~4");
  EXPECT_EQ(level.Q("meters"), "850");
  EXPECT_EQ(level.Q("starttime"), "2025-03-04 10:00:00") << "stamped with the backend clock";
  EXPECT_EQ(level.Q("endtime"), "2025-03-04 10:00:00");

  const auto booking = backend->server.requestsTo("/velquora/report_booking").at(0);
  keys.clear();
  for (const auto& [k, v] : booking.query) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"uid", "did", "id", "event", "type", "delta", "result", "note", "time",
                                            "timelocal", "sum", "ver"}));
  EXPECT_EQ(booking.Q("uid"), "55");
  EXPECT_EQ(booking.Q("did"), "66");
  EXPECT_EQ(booking.Q("event"), "31");
  EXPECT_EQ(booking.Q("type"), "1");
  EXPECT_EQ(booking.Q("delta"), "5");
  EXPECT_EQ(booking.Q("note"), "d:3 & more");
  EXPECT_EQ(booking.Q("time"), "2025-03-04 10:00:00");
  EXPECT_EQ(booking.Q("sum"), DataBooking::Checksum(BookingEventType::LOGIN_REWARD, MoneyType::GEM, 5, 5));
  // The token is that of the logged-in player, even though the row names another uid.
  EXPECT_EQ(booking.headers.at("authorization"), "Bearer tok-preset");
}

TEST_F(BookingControllerTest, TheRaceEndAsksForAnUploadOnlyWhenTheLaneIsIdle) {
  LogIn();
  up = Make<BookingController>("BookingController");
  auto* race = Make<RaceContext>("RaceContext");
  UseGameServices(*race);
  // 0.1 s is short of the attempt lane's first look at 1 s, so the calls below find it idle and
  // still at its starting back-off of 1000.
  Lockstep(0.1f);
  ASSERT_TRUE(race->reports) << "the race reaches the uploader through its context";
  EXPECT_FALSE(up->TryReportLevel()) << "nothing due: backs off";
  EXPECT_EQ(up->_syncCdMsDelayLevels, 2000);
  AddAttempts(1);
  // The direct call sends at once, although the failed look above has just set a wait of 2000 ms.
  race->reports->TryReportLevel();
  EXPECT_TRUE(up->_syncingLevels) << "the race's end started a report";
  // A second call during a report returns false and does not start another one, so one row is in
  // flight at a time.
  EXPECT_FALSE(up->TryReportLevel()) << "busy";
  Lockstep(0.1f);
  EXPECT_EQ(backend->levelsStored(), 1);
  // An acknowledgement replaces the doubled wait of 2000 with the success wait.
  EXPECT_EQ(up->_syncCdMsDelayLevels, 1000);
  Destroy(up->gameObject());
  // Frames have to run after Destroy before the context is asked again; it must then report no
  // uploader instead of pointing at the old one.
  Lockstep(0.05f);
  EXPECT_FALSE(race->reports) << "no uploader running, the race goes on without";
}

TEST_F(BookingControllerTest, AReportedRaceSendsItsReplayNextAndTheRowGoesOnceItIsTakenOrRefusedForGood) {
  struct Case {
    const char* name;
    int status;         // how the backend answers the replay
    int failing;        // the first answers that are 500s instead
    int replaySends;    // replay requests by the end
    bool kept;          // the backend has the replay
  };
  const Case cases[] = {
      {"taken at once", 200, 0, 1, true},
      {"taken after two failures, on the back-off", 200, 2, 3, true},
      {"too large: refused for good, not sent again", 413, 0, 1, false},
  };
  LogIn(77, 88, "tok-replay");
  up = Make<BookingController>("BookingController");
  // The cases share one uploader, so each starts with the back-off the one before left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend->replayStatus = c.status;
    // The fault covers the replay path alone, so the race report ahead of it is accepted at the
    // first try.
    if (c.failing) backend->server.SetFault(Fault::Status500, c.failing, "/velquora/report_replay");
    const int64_t id = DataLevelsTry::getInstance()->Insert(9901, WayDireMode::ONE, PlaySceneType::City,
                                                             WeatherMode::NIGHT, 2);
    // The replay text has '+', '/' and '=', which form encoding would change; it has to arrive in
    // the body byte for byte.
    DataLevelsTry::getInstance()->UpdateResult(id, 0, 900, 12000, 0, 40, {{"meters", "850"}}, "", "vqr1:QUJD+/=");
    // An idle lane may have backed off as far as 30 s before it looks again, so 40 s leaves room
    // for the longest wait.
    ASSERT_TRUE(LockstepUntil([&] { return backend->levelReports(id) == 1; }, 40.0f));
    EXPECT_EQ(AttemptsLeft(), 1) << "kept until its replay is sent";
    ASSERT_TRUE(LockstepUntil([&] { return AttemptsLeft() == 0; }, 40.0f));
    // Another 20 s of frames give an unwanted repeat time to appear in the counts below.
    Lockstep(20.0f);
    std::vector<test::FaultRequest> sent;
    // The server's list still holds the requests of earlier cases, so they are filtered by this
    // row's id.
    for (const auto& r : backend->server.requestsTo("/velquora/report_replay"))
      if (r.Q("local_id") == std::to_string(id)) sent.push_back(r);
    ASSERT_EQ(static_cast<int>(sent.size()), c.replaySends);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].Q("uid"), "77");
    EXPECT_EQ(sent[0].body, "vqr1:QUJD+/=");
    EXPECT_EQ(sent[0].headers.at("authorization"), "Bearer tok-replay");
    // Tests only the start of the header, so a charset after the type is allowed.
    EXPECT_EQ(sent[0].headers.at("content-type").rfind("text/plain", 0), 0u);
    EXPECT_EQ(backend->replayOf(77, id), c.kept ? "vqr1:QUJD+/=" : "");
    EXPECT_EQ(backend->levelReports(id), 1) << "the race itself is not sent again";
    backend->server.ClearFault();
  }
}

TEST(UploadLane, DoublesToThirtySecondsAndSettlesToTheSuccessWait) {
  int cd = 0, delay = 1000;
  bool busy = true;
  std::vector<int> seen;
  for (int i = 0; i < 7; ++i) {
    // A failed settle doubles the delay and caps it, 16000 * 2 = 32000 becoming 30000, and clears
    // the busy flag.
    UploadLane::Settle(cd, delay, busy, false, 3000);
    seen.push_back(delay);
  }
  EXPECT_EQ(seen, (std::vector<int>{2000, 4000, 8000, 16000, 30000, 30000, 30000}));
  EXPECT_FALSE(busy);
  // One success goes straight from 30000 to 3000, with no stepping down, and loads the countdown
  // with the same value.
  UploadLane::Settle(cd, delay, busy, true, 3000);
  EXPECT_EQ(delay, 3000);
  EXPECT_EQ(cd, 3000);
  // 20 - 16 leaves 4, not yet due; the next tick gives -12, due. The third tick no longer
  // subtracts, or the countdown would end at -28.
  int countdown = 20;
  EXPECT_FALSE(UploadLane::Tick(countdown, 16));
  EXPECT_TRUE(UploadLane::Tick(countdown, 16));
  EXPECT_TRUE(UploadLane::Tick(countdown, 16)) << "stays due while it is at or below 0";
  EXPECT_EQ(countdown, -12);
}

// ---- The fault matrix -------------------------------------------------------------------------------

struct FaultCase {
  const char* name;
  Fault fault;
  bool refuse;       // the server is down instead
  bool storedEarly;  // the backend stored the row although the client never heard
};

// Takes the helpers and lane logs from the uploader's fixture, so each fault runs against a fresh
// one.
class UploadFaultMatrix : public BookingControllerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UploadFaultMatrix, RowsStayDueBackOffAndAreStoredExactlyOnceAfterRecovery) {
  const FaultCase c = GetParam();
  AddAttempts(2);
  AddLedgerRows(2);
  LogIn();
  HttpSettings quick;
  // Short limits make a hung report fail after 300 ms, and the late answer at 700 ms then comes
  // after the client has given up.
  quick.connectTimeoutMs = 300;
  quick.totalTimeoutMs = 300;
  Http::Configure(quick);
  backend->server.lateMs = 700;
  // Remembered so that a stopped server can come back at the address the game keeps using.
  const int port = backend->server.port();
  // Three failed reports on each lane, then the backend recovers.
  const bool perPath = !c.refuse && c.fault != Fault::Unread;
  if (c.refuse) {
    backend->server.Stop();
  } else {
    // A count of 3 makes the fault end by itself after three reports per lane. With -1 it stays
    // until the loop below clears it.
    backend->server.SetFault(c.fault, perPath ? 3 : -1, "/velquora/report_");
  }

  up = Make<BookingController>("BookingController");
  // The ids are read before any frame runs, while the first row of each table is certain to be
  // unsent.
  const int64_t firstAttempt = DataLevelsTry::getInstance()->QueryOneForUpload()->id;
  const int64_t firstLedger = DataBooking::getInstance()->QueryOneForUpload()->id;
  // Counted faults end on their own, so the loop has nothing to switch back for them.
  bool recovered = perPath;
  bool stillDueChecked = false;
  for (int i = 0; i < 20000 && (AttemptsLeft() > 0 || LedgerUnacknowledged() > 0); ++i) {
    Step(false);
    // The ledger lane starts half a second earlier, so by the attempt lane's first failure it has
    // failed too and is still in its 2 s wait.
    if (!stillDueChecked && levels.failures() == 1) {
      stillDueChecked = true;
      EXPECT_EQ(DataLevelsTry::getInstance()->QueryOneForUpload()->id, firstAttempt) << "the failed row stays due";
      EXPECT_EQ(DataBooking::getInstance()->QueryOneForUpload()->id, firstLedger);
    }
    // Both lanes must have failed three times. The 8 s wait after the third failure leaves time to
    // restore the backend before either lane sends its fourth report.
    if (!recovered && levels.failures() >= 3 && bookings.failures() >= 3) {
      recovered = true;
      if (c.refuse) {
        ASSERT_TRUE(backend->server.Start(port));
      } else {
        backend->server.ClearFault();
      }
    }
  }
  ASSERT_EQ(AttemptsLeft(), 0) << "every attempt acknowledged and deleted";
  ASSERT_EQ(LedgerUnacknowledged(), 0);

  // Stored exactly once, whatever was sent.
  EXPECT_EQ(backend->levelsStored(), 2);
  EXPECT_EQ(backend->bookingsStored(), 2);
  if (c.storedEarly) {
    // The backend took in every one of the four sends, yet the row counts above stay at 2: a
    // repeat finds the row already stored.
    EXPECT_EQ(backend->levelReports(firstAttempt), 4) << "three lost answers, then the one that arrived";
  }

  for (const LaneLog* lane : {&levels, &bookings}) {
    const bool isLevels = lane == &levels;
    SCOPED_TRACE(isLevels ? "attempt lane" : "ledger lane");
    const int ok = isLevels ? BookingController::LEVEL_OK_WAIT_MS : BookingController::BOOKING_OK_WAIT_MS;
    // Two rows per lane: the first fails three times, 1000 doubling to 2000, 4000 and 8000, and
    // then succeeds; the second succeeds at once.
    ASSERT_EQ(lane->delaysAfter, (std::vector<int>{2000, 4000, 8000, ok, ok}));
    EXPECT_NEAR(lane->sends[0], WaitSeconds(isLevels ? 1000 : 500), 1e-3);
    // Measured from settle to next send, because a hung report takes up to its time limit before
    // the wait begins.
    for (size_t i = 0; i + 1 < lane->sends.size(); ++i)
      EXPECT_NEAR(lane->sends[i + 1] - lane->settles[i], WaitSeconds(lane->delaysAfter[i]), 1e-3)
          << "the wait after report " << i + 1;
    // The game ran on while a hung report waited for its limit.
    if (c.fault == Fault::Unread || c.fault == Fault::NeverAnswer || c.fault == Fault::AnswerLate) {
      // 300 ms is about 18 frames of 16 ms; asking for 10 leaves room for slower frames.
      for (int i = 0; i < 3; ++i) EXPECT_GE(lane->framesInFlight[static_cast<size_t>(i)], 10) << "report " << i + 1;
    }
  }
  RecordProperty("longest_frame_ms", std::to_string(longestFrameMs));
  std::printf("%s: %d frames ran while a report was in flight, the longest frame took %.2f ms\n", c.name, busyFrames,
              longestFrameMs);
  // In these three cases an answer does arrive but has no usable row id, which is logged
  // differently from an exchange that gave no answer.
  const bool refusedByReply = c.fault == Fault::Status500 || c.fault == Fault::NotJson || c.fault == Fault::NoServerId;
  EXPECT_TRUE(Log::CapturedContains(refusedByReply ? "BookingController.ReportLevelIfHave Error: no id_in_server"
                                                   : "BookingController.ReportLevelIfHave Web Error: "));
  EXPECT_TRUE(Log::CapturedContains(refusedByReply ? "BookingController.ReportBookingIfHave Error: no id_in_server"
                                                   : "BookingController.ReportBookingIfHave Web Error: "));
}

// The third value of a case takes the server down, and the fourth marks the two faults where the
// row is stored although the client counts a failure. The function at the end names each test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    EveryFault, UploadFaultMatrix,
    ::testing::Values(FaultCase{"ConnectionRefused", Fault::None, true, false},
                      FaultCase{"ConnectedButNeverRead", Fault::Unread, false, false},
                      FaultCase{"AcceptAndNeverAnswer", Fault::NeverAnswer, false, false},
                      FaultCase{"AnswerAfterTheTimeOut", Fault::AnswerLate, false, true},
                      FaultCase{"Http500", Fault::Status500, false, false},
                      FaultCase{"BodyNotJson", Fault::NotJson, false, false},
                      FaultCase{"ReplyWithoutIdInServer", Fault::NoServerId, false, false},
                      FaultCase{"ReplyLostAfterTheRowWasStored", Fault::LostReply, false, true}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_F(BookingControllerTest, AFirstStartWithoutNetworkPlaysOnAndCatchesUpWhenTheBackendComesUp) {
  const int port = backend->server.port();
  backend->server.Stop();
  // Login, clock and uploader all start while the server is down, so each has to get over its
  // failed first try by itself.
  Make<ProfileController>("ProfileController");
  Make<TimeManagerHost>("TimeManager");
  up = Make<BookingController>("BookingController");
  // Races and purchases while offline: rows pile up without an identity.
  for (int race = 0; race < 3; ++race) {
    Lockstep(5);
    AddAttempts(1);
    AddLedgerRows(1);
  }
  // With the three races this makes 60 s offline, by which time the idle lanes have backed off to
  // 30 s. The 120 s allowed further down cover that wait and the uploads.
  Lockstep(45);
  EXPECT_EQ(DataPlayer::getInstance()->getUid(), 0);
  // The rows exist, as the next check shows, but the query holds them back until the player has a
  // uid.
  EXPECT_FALSE(DataBooking::getInstance()->QueryOneForUpload()) << "no identity, nothing due";
  EXPECT_EQ(AttemptsLeft(), 3);

  ASSERT_TRUE(backend->server.Start(port));
  const bool caughtUp = LockstepUntil([&] { return AttemptsLeft() == 0 && LedgerUnacknowledged() == 0; }, 120);
  EXPECT_TRUE(caughtUp);
  // This is 2^32 + 5, which would come out as 5 if it were cut to 32 bits.
  EXPECT_EQ(DataPlayer::getInstance()->getUid(), 4294967301);
  EXPECT_EQ(backend->levelsStored(), 3);
  EXPECT_EQ(backend->bookingsStored(), 3);
  EXPECT_TRUE(TimeManager::getInstance()->isDateTimeInited());
  EXPECT_EQ(backend->refused(), 0) << "every report carried the new token";
}

}  // namespace
}  // namespace vq
