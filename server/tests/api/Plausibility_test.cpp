/*
 * Checks that rows which cannot be true are still stored and answered with 200, and that they put
 * the player on the flagged list with a reason. Honest rows must raise no flag. Each implausible
 * case sends its rows through a small function with a player of its own, and the test then
 * searches that player's reasons.
 */
#include "api/ApiFixture.h"

namespace vq::server::testing {
namespace {

// Collects the reasons of one player out of the whole list; the result is empty when the player is
// not on it.
std::vector<std::string> ReasonsOf(const std::vector<FlaggedPlayer>& flagged, int64_t uid) {
  std::vector<std::string> out;
  for (const auto& f : flagged)
    if (f.uid == uid)
      for (const auto& r : f.flags) out.push_back(r.reason);
  return out;
}

TEST_P(ApiTest, HonestRowsAreNotFlagged) {
  Player p = Login("honest");
  // The order of these bookings matters because each balance follows from the one before: coins
  // are earned before the bike is paid, and the five gems arrive before the revive spends them.
  EXPECT_EQ(Book(p, 51, 2, 120).status, 200);         // race coins
  EXPECT_EQ(Book(p, 111, 2, -1000).status, 200);      // a bike bought
  EXPECT_EQ(Book(p, 121, 1, 5, "101_1").status, 200);  // achievement gems
  EXPECT_EQ(Book(p, 61, 1, -5, "9901_1").status, 200);  // a revive paid with them
  LevelReport endless;  // 2 km in two minutes, 1200 points
  EXPECT_EQ(Race(p, endless).status, 200);
  LevelReport distance;
  distance.localId = 2;
  distance.level = 9903;
  distance.pass = 2;
  // In this mode the score is the finish time in milliseconds, hence equal to the duration. 10 km
  // in 296938 ms is about 121 km/h.
  distance.score = 296938;
  distance.duration = 296938;
  distance.meters = 10000;
  distance.startTimeLocal = "2024-03-01 12:54:00";
  EXPECT_EQ(Race(p, distance).status, 200);
  EXPECT_TRUE(Flagged().empty());
}

TEST_P(ApiTest, ImplausibleRowsAreStoredAnsweredAndFlagged) {
  struct Case {
    const char* name;
    // The player is passed by reference because some cases falsify its balances before booking.
    std::function<Reply(ApiTest&, Player&)> send;
    const char* reason;
  };
  const Case cases[] = {
      {"a check value that is not the row's",
       [](ApiTest& t, Player& p) {
         BookingReport b;
         b.uid = p.uid;
         b.device = p.device;
         b.sum = std::string(40, 'A');
         return t.Get("/velquora/report_booking", BookingQuery(b), p.token);
       },
       "check_value"},
      {"a balance that does not follow from the one before",
       [](ApiTest& t, Player& p) {
         t.Book(p, 51, 2, 100);
         // The second row's balance is now 50000 higher than the first row and its own amount of
         // 100 can explain.
         p.coin += 50000;  // coins from nowhere
         return t.Book(p, 51, 2, 100);
       },
       "balance_chain"},
      {"a first row that does not start from the starting coins",
       [](ApiTest& t, Player& p) {
         p.coin = 99999;
         return t.Book(p, 51, 2, 1);
       },
       "balance_chain"},
      {"a balance below zero",
       [](ApiTest& t, Player& p) { return t.Book(p, 111, 2, -1500); },
       "negative_balance"},
      {"farther than the fastest bike rides in that time",
       [](ApiTest& t, Player& p) {
         LevelReport r;
         r.duration = 60000;
         r.meters = 6000;  // 360 km/h
         return t.Race(p, r);
       },
       "distance_over_time"},
      {"more points than speed and near misses give",
       [](ApiTest& t, Player& p) {
         LevelReport r;
         // The distance and duration stay at their defaults, with which the honest race above
         // scores 1200.
         r.score = 500000;
         return t.Race(p, r);
       },
       "score_over_race"},
      {"a 10 km finish faster than any bike",
       [](ApiTest& t, Player& p) {
         LevelReport r;
         r.level = 9903;
         r.pass = 2;
         // A finish after 60000 ms would mean 600 km/h over 10 km. The duration of 200000 ms gives
         // only 180 km/h, so it is the finish time that stands out.
         r.score = 60000;
         r.duration = 200000;
         r.meters = 10000;
         r.startTimeLocal = "2024-03-01 12:00:00";
         return t.Race(p, r);
       },
       "finish_too_fast"},
      {"a race clock longer than the device clock ran",
       [](ApiTest& t, Player& p) {
         LevelReport r;
         // 9 km in ten minutes is a modest 54 km/h, so speed is not the issue; the local start and
         // end times are left at their defaults, which span less than ten minutes.
         r.duration = 600000;
         r.meters = 9000;
         return t.Race(p, r);
       },
       "duration_over_clock"},
  };
  int i = 0;
  for (const Case& c : cases) {
    Player p = Login("implausible-" + std::to_string(i++));
    const Reply r = c.send(*this, p);
    EXPECT_EQ(r.status, 200) << c.name << ": " << r.text;
    // A positive id tells the client that the row has arrived, so even a flagged row needs one.
    EXPECT_GT(r.body.value("id_in_server", int64_t{0}), 0) << c.name << ": the client must not resend it";
    const auto reasons = ReasonsOf(Flagged(), p.uid);
    // Other reasons may be present as well; the case only asks for the one it names.
    EXPECT_NE(std::find(reasons.begin(), reasons.end(), c.reason), reasons.end()) << c.name;
  }
}

TEST_P(ApiTest, TheFlaggedListNamesThePlayerAndTheRow) {
  Player p = Login("listed");
  Snapshot(p, "Speedy", 1, 0);
  LevelReport r;
  r.localId = 42;
  // 90 km in the default two minutes is 2700 km/h, far beyond the 360 km/h flagged above.
  r.meters = 90000;
  ASSERT_EQ(Race(p, r).status, 200);
  const auto flagged = Flagged();
  ASSERT_EQ(flagged.size(), 1u);
  EXPECT_EQ(flagged[0].uid, p.uid);
  EXPECT_EQ(flagged[0].uname, "Speedy");
  ASSERT_FALSE(flagged[0].flags.empty());
  EXPECT_EQ(flagged[0].flags[0].kind, "level");
  EXPECT_NE(flagged[0].flags[0].row.find("race 42"), std::string::npos) << flagged[0].flags[0].row;
}

}  // namespace
}  // namespace vq::server::testing
