// The attempt row on its own: inserted at the start, completed once with the race clock standing in
// for a missing finish time, then reported; and the statistics it stores.
#include <gtest/gtest.h>

#include "../RaceFakes.h"
#include "game/race/session/AttemptRecorder.h"
#include "game/race/session/ReviveFlow.h"

namespace vq::test {
namespace {

// Stands in for the report upload and counts the requests, so a test can tell that completing an
// attempt asked for one upload.
struct FakeUploader : RaceReportUploader {
  int asked = 0;
  void TryReportLevel() override { ++asked; }
};

TEST(AttemptRecorder, BeginInsertsTheRowAndStartsTheSessionClock) {
  FakeRecords records;
  AttemptRecorder a;
  // The five integers reach the insert in the order they are given here; the last argument is the
  // clock at the start, so a session measured at 20 lasts 20 - 12.5 = 7.5.
  a.Begin(&records, 9903, 2, 4, 3, 6, 12.5);
  ASSERT_EQ(records.inserts.size(), 1u);
  EXPECT_EQ(records.inserts[0], (std::vector<int>{9903, 2, 4, 3, 6}));
  EXPECT_TRUE(a.HasRow());
  EXPECT_EQ(a._tryId, 7);
  EXPECT_DOUBLE_EQ(a.MeasureSession(20), 7.5);
  EXPECT_DOUBLE_EQ(a.sessionLength, 7.5);

  // The store answers an insert with the new row's id, and an id of zero or below counts as a
  // refused insert, which leaves the recorder without a row.
  for (int64_t refused : {int64_t{0}, int64_t{-1}}) {
    records.nextId = refused;
    AttemptRecorder none;
    none.Begin(&records, 9901, 1, 1, 1, 1, 0);
    EXPECT_FALSE(none.HasRow()) << refused;
  }
  AttemptRecorder noStore;
  noStore.Begin(nullptr, 9901, 1, 1, 1, 1, 3);
  EXPECT_FALSE(noStore.HasRow());
  EXPECT_DOUBLE_EQ(noStore.beginTime, 3) << "the session is timed even without a store";
}

TEST(AttemptRecorder, CompleteStoresTheResultAndAFinishTimeOrTheRaceClock) {
  struct Case {
    int finishTimeMs, stored;
  };
  // A finish time of zero or below counts as missing. The race clock is then stored in
  // milliseconds: 61.25 s becomes 61250, while 125001 is kept as it is.
  for (Case c : {Case{125001, 125001}, Case{-1, 61250}, Case{0, 61250}}) {
    SCOPED_TRACE(c.finishTimeMs);
    FakeRecords records;
    FakeUploader uploader;
    FakeAnalytics analytics;
    AttemptRecorder a;
    a.Begin(&records, 9903, 1, 1, 1, 1, 0);
    // The values are the race, the pass value, the raw score, the finish time in ms, the race
    // clock in seconds and the coins. The statistics map is handed through to the stored row.
    a.Complete(records, &uploader, &analytics, {9903, 2, 4567.9f, c.finishTimeMs, 61.25f, 321}, {{"meters", "10000"}});
    ASSERT_EQ(records.results.size(), 1u);
    const auto& r = records.results[0];
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.pass, 2);
    EXPECT_EQ(r.score, 4567) << "the score is stored whole";
    EXPECT_EQ(r.duration, c.stored);
    EXPECT_EQ(r.gem, 0);
    EXPECT_EQ(r.coin, 321);
    EXPECT_EQ(r.stat.at("meters"), "10000");
    EXPECT_EQ(uploader.asked, 1);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"level_end 9903"}));
  }
  FakeRecords records;
  AttemptRecorder a;
  a.Begin(&records, 9901, 1, 1, 1, 1, 0);
  // Uploader and analytics may both be null; the result must still reach the store.
  a.Complete(records, nullptr, nullptr, {9901, 1, 0, -1, 1, 0}, {});  // no uploader, no analytics
  EXPECT_EQ(records.results.size(), 1u);
}

TEST(AttemptRecorder, TheStatisticsCarryTheReviveCountsAndTheWholeMetres) {
  FakeRecords records;
  ReviveFlow revive;
  revive.reviveNum = 3;
  revive.reviveAd = 2;
  revive.reviveGem = 45;
  revive.reviveCant = 1;
  AttemptRecorder a;
  // No Begin is needed first: the counts come from the revive flow, and the distance is cut, not
  // rounded, so 1234.9 reads "1234".
  const auto stat = a.Statistic(&records, revive, 1234.9f);
  EXPECT_EQ(stat, (std::map<std::string, std::string>{{"boosters", ""},
                                                      {"revive_num", "3"},
                                                      {"revive_ad", "2"},
                                                      {"revive_gem", "45"},
                                                      {"revive_cant", "1"},
                                                      {"meters", "1234"}}));
  // The key must exist even without a store, because at() throws for a missing one.
  EXPECT_EQ(a.Statistic(nullptr, revive, 0).at("boosters"), "") << "no store: no booster text";
}

}  // namespace
}  // namespace vq::test
