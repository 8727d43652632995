/*
 * Follows one attempt in t_level_try from start to removal: Insert creates the row with its upload
 * flag at 0, UpdateResult or the next Insert makes it due, UpdateServerId acknowledges it and
 * DeleteUploaded removes it. The tests drive DataLevelsTry, then check either the row that
 * QueryOneForUpload returns or the table itself through Count. The DateTime clock is fixed in
 * SetUp, so expected times can be written out in full.
 */
#include "DataTestSupport.h"
#include "game/data/DataLevelsTry.h"
#include "game/online/TimeManager.h"
#include "platform/services/Log.h"

namespace vq::test {
namespace {

class DataLevelsTryTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    DateTime::SetClockOverride(DateTime::FromParts(2025, 1, 1, 8, 0, 0));
    StartProfile();
    tries = DataLevelsTry::getInstance();
  }
  int64_t StartRace() {
    return tries->Insert(9901, WayDireMode::TWO, PlaySceneType::City, WeatherMode::NIGHT, 3);
  }
  DataLevelsTry* tries = nullptr;
};

TEST_F(DataLevelsTryTest, AnAttemptGoesFromUnderWayToDueToAcknowledgedToDeleted) {
  // TimeManager is set one minute behind the DateTime clock, so startTime (07:59) and
  // startTimeLocal (08:00) cannot be mistaken for each other. The end times below keep the same
  // gap.
  TimeManager::getInstance()->SetDateTime(DateTime::FromParts(2025, 1, 1, 7, 59, 0));
  const int64_t id = StartRace();
  ASSERT_GT(id, 0);
  EXPECT_TRUE(Log::CapturedContains("DataLevelsTry.Insert newId " + std::to_string(id)));
  EXPECT_FALSE(tries->QueryOneForUpload());

  DateTime::SetClockOverride(DateTime::FromParts(2025, 1, 1, 8, 3, 0));
  TimeManager::getInstance()->SetDateTime(DateTime::FromParts(2025, 1, 1, 8, 2, 0));
  const std::map<std::string, std::string> stat = {{"boosters", "2,3~4"}, {"inter_ad", "1"}, {"revive_num", "2"},
                                                    {"revive_ad", "1"},   {"revive_gem", "20"}, {"revive_cant", "0"},
                                                    {"meters", "5120"}};
  // The apostrophes in the note and the replay would end an SQL text literal early if they were
  // pasted in unescaped; both must come back unchanged.
  tries->UpdateResult(id, 1, 2345, 180000, 0, 123, stat, "it's a note", "replay'text");
  auto row = tries->QueryOneForUpload();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->id, id);
  EXPECT_EQ(row->level, 9901);
  EXPECT_EQ(row->wayDire, WayDireMode::TWO);
  EXPECT_EQ(row->sceneType, PlaySceneType::City);
  EXPECT_EQ(row->weather, WeatherMode::NIGHT);
  EXPECT_EQ(row->bike, 3);
  EXPECT_EQ(row->pass, 1);
  EXPECT_EQ(row->score, 2345);
  EXPECT_EQ(row->duration, 180000);
  EXPECT_EQ(row->coin, 123);
  EXPECT_EQ(row->boosters, "2,3~4");
  EXPECT_EQ(row->interAd, 1);
  EXPECT_EQ(row->reviveNum, 2);
  EXPECT_EQ(row->reviveAd, 1);
  EXPECT_EQ(row->reviveGem, 20);
  EXPECT_EQ(row->meters, 5120);
  EXPECT_EQ(row->note, "it's a note");
  EXPECT_EQ(row->replay, "replay'text");
  EXPECT_EQ(row->startTimeLocal.ToString(), "2025-01-01 08:00:00");
  EXPECT_EQ(row->startTime.ToString(), "2025-01-01 07:59:00");
  EXPECT_EQ(row->endTimeLocal.ToString(), "2025-01-01 08:03:00");
  EXPECT_EQ(row->endTime.ToString(), "2025-01-01 08:02:00");
  EXPECT_EQ(row->ver, "1.0.0");
  EXPECT_TRUE(row->shouldUpload);
  EXPECT_EQ(row->serverId, 0);

  // The row is due but its server id is still 0, so this call has to leave it; otherwise an
  // unacknowledged result would be lost.
  tries->DeleteUploaded();
  EXPECT_TRUE(tries->QueryOneForUpload());
  tries->UpdateServerId(id, 77);
  EXPECT_FALSE(tries->QueryOneForUpload());
  tries->DeleteUploaded();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_level_try"), 0);
}

TEST_F(DataLevelsTryTest, AnUnfinishedAttemptBecomesDueWithItsDefaultsAtTheNextInsert) {
  const int64_t first = StartRace();
  const int64_t second = StartRace();
  ASSERT_GT(second, first);
  auto row = tries->QueryOneForUpload();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->id, first);
  EXPECT_EQ(row->pass, 0);
  EXPECT_EQ(row->score, 0);
  EXPECT_EQ(row->duration, 0);
  EXPECT_EQ(row->endTime, DateTime::Epoch());
  EXPECT_EQ(Count("SELECT upload FROM t_level_try WHERE id=" + std::to_string(second)), 0);
  // Only acknowledged rows go; the due one with server id 0 stays.
  tries->UpdateServerId(second, 5);
  // Neither row goes: the first is due without a server id, and the second was passed one while
  // its upload flag is still 0.
  tries->DeleteUploaded();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_level_try"), 2);
}

TEST_F(DataLevelsTryTest, ResultsForUnknownIdsAndBadNumbersChangeNothingHarmful) {
  const int64_t id = StartRace();
  // Only one row exists, so id + 50 matches nothing, and neither call may touch the real row.
  tries->UpdateResult(id + 50, 2, 1, 1, 0, 1, {}, "", "");
  tries->UpdateServerId(id + 50, 9);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM t_level_try WHERE upload=1 OR server_id>0"), 0);
  // Text that is not wholly a number counts as 0, not as its leading 12. The query below also
  // needs the table to be still there.
  tries->UpdateResult(id, 2, 10, 20, 0, 5, {{"meters", "12; DROP TABLE t_level_try"}}, "", "");
  EXPECT_EQ(Count("SELECT meters FROM t_level_try WHERE id=" + std::to_string(id)), 0);
}

// Entries come out in id order, joined by commas, with a count above one written after a tilde:
// {2:1, 3:4} gives "2,3~4". Zero and negative counts are left out.
TEST(DataLevelsTryBoosters, BoosterTextSkipsEmptyCountsAndMarksRepeats) {
  struct Case {
    std::map<int, int> boosters;
    const char* text;
  } cases[] = {{{{1, 1}}, "1"}, {{{1, 0}, {2, 2}}, "2~2"}, {{{2, 1}, {3, 4}}, "2,3~4"}, {{}, ""}, {{{1, -3}}, ""}};
  for (const Case& c : cases) EXPECT_EQ(DataLevelsTry::boosterToStr(c.boosters), c.text);
}

}  // namespace
}  // namespace vq::test
