/*
 * Checks that reports are stored once per player and local id: a repeat, whether sent later or at
 * the same moment, gets the id of the row already kept, while a new local id or another player
 * makes a new row. A last test reads the store directly to see that a row with a negative delta
 * was kept as sent.
 */
#include "api/ApiFixture.h"

namespace vq::server::testing {
namespace {

TEST_P(ApiTest, ARowSentAgainIsStoredOnceAndAnsweredWithTheSameId) {
  Player p = Login("dup-device");
  BookingReport b;
  b.uid = p.uid;
  b.device = p.device;
  b.localId = 1;
  const Reply first = Get("/velquora/report_booking", BookingQuery(b), p.token);
  ASSERT_EQ(first.status, 200) << first.text;
  const int64_t id = first.body["id_in_server"];
  for (int i = 0; i < 3; ++i) {
    const Reply again = Get("/velquora/report_booking", BookingQuery(b), p.token);
    EXPECT_EQ(again.body["id_in_server"], id);
  }
  EXPECT_EQ(Get("/velquora/booking", {{"uid", std::to_string(p.uid)}}).body["count"], 1);
  b.localId = 2;
  b.result = 1200;
  const Reply next = Get("/velquora/report_booking", BookingQuery(b), p.token);
  EXPECT_NE(next.body["id_in_server"], id);

  LevelReport race;
  race.localId = 7;
  const Reply r1 = Race(p, race);
  const Reply r2 = Race(p, race);
  ASSERT_EQ(r1.status, 200) << r1.text;
  EXPECT_EQ(r1.body["id_in_server"], r2.body["id_in_server"]);
  race.localId = 8;
  EXPECT_NE(Race(p, race).body["id_in_server"], r1.body["id_in_server"]);

  // The same local ids from another player are other rows.
  Player q = Login("dup-device-2");
  race.localId = 7;
  EXPECT_NE(Race(q, race).body["id_in_server"], r1.body["id_in_server"]);
  b.uid = q.uid;
  b.device = q.device;
  b.localId = 1;
  // b still holds 1200 from p's second row, so the result goes back to 1100 for q's first row. The
  // last check expects that none of these reports flagged a player.
  b.result = 1100;
  EXPECT_NE(Get("/velquora/report_booking", BookingQuery(b), q.token).body["id_in_server"], id);
  EXPECT_TRUE(Flagged().empty());
}

TEST_P(ApiTest, DuplicatesRacingEachOtherStillGiveOneRow) {
  Player p = Login("race-dup-device");
  LevelReport race;
  race.localId = 3;
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so no lock is needed, and the ids are read after the
  // joins.
  std::vector<int64_t> ids(8, -1);
  for (size_t i = 0; i < ids.size(); ++i)
    threads.emplace_back([&, i] { ids[i] = Race(p, race).body.value("id_in_server", int64_t{-1}); });
  for (auto& t : threads) t.join();
  for (int64_t id : ids) EXPECT_EQ(id, ids[0]);
  // If all eight requests failed, every id would be -1 and the loop above would still pass, so
  // this makes sure a real id came back.
  EXPECT_GT(ids[0], 0);
}

TEST_P(ApiTest, ReportsKeepTheGamesValuesAsSent) {
  Player p = Login("values-device");
  BookingReport b;
  b.uid = p.uid;
  b.device = p.device;
  b.event = 112;
  b.delta = -500;
  b.result = 500;
  b.note = "type_MAX_SPEED_lvl_3";
  b.time = "2024-02-29 23:59:59";
  ASSERT_EQ(Get("/velquora/report_booking", BookingQuery(b), p.token).status, 200);
  auto tx = server().store().begin();
  EXPECT_TRUE(tx->findBooking(p.uid, p.device, 1).has_value());
  EXPECT_EQ(tx->previousResult(p.uid, p.device, 2, 2), 500);
}

}  // namespace
}  // namespace vq::server::testing
