#include "api/ApiFixture.h"

namespace vq::server::testing {
namespace {

std::vector<int64_t> Uids(const nlohmann::json& ranks) {
  std::vector<int64_t> out;
  for (const auto& row : ranks) out.push_back(row["uid"]);
  return out;
}

std::vector<int64_t> Scores(const nlohmann::json& ranks) {
  std::vector<int64_t> out;
  for (const auto& row : ranks) out.push_back(row["score"]);
  return out;
}

class LeaderboardTest : public ApiTest {
 protected:
  nlohmann::json Rank(int level, int days) {
    const Reply r = Get("/velquora/queryrank",
                        {{"uid", "0"}, {"ver", "1.0.0"}, {"l", std::to_string(level)}, {"day", std::to_string(days)}});
    EXPECT_EQ(r.status, 200) << r.text;
    return r.body["ranks"];
  }
  void Score(const Player& p, int64_t localId, int level, int pass, int score, int durationMs, int meters,
             const std::string& end = "2024-03-01 12:00:05") {
    LevelReport r;
    r.localId = localId;
    r.level = level;
    r.pass = pass;
    r.score = score;
    r.duration = durationMs;
    r.meters = meters;
    r.endTime = end;
    r.startTimeLocal = "2024-03-01 09:00:00";
    const Reply reply = Race(p, r);
    ASSERT_EQ(reply.status, 200) << reply.text;
  }
};

TEST_P(LeaderboardTest, ScoresRankHighestFirstAndTimesShortestFirstOneRowPerPlayer) {
  Player a = Login("board-a"), b = Login("board-b"), c = Login("board-c");
  Snapshot(a, "Alpha", 2, 100);
  Snapshot(b, "Bravo", 4, 900);
  Score(a, 1, 9901, 1, 1500, 150000, 4000);
  Score(b, 1, 9901, 1, 2500, 150000, 4000);
  Score(c, 1, 9901, 1, 900, 150000, 4000);
  Score(a, 2, 9901, 1, 3100, 150000, 4000);  // a's best
  Score(a, 3, 9901, 1, 200, 150000, 4000);
  EXPECT_EQ(Uids(Rank(9901, 1)), (std::vector<int64_t>{a.uid, b.uid, c.uid}));
  EXPECT_EQ(Scores(Rank(9901, 1)), (std::vector<int64_t>{3100, 2500, 900}));
  EXPECT_EQ(Rank(9901, 1)[1]["uname"], "Bravo");
  EXPECT_EQ(Rank(9901, 1)[1]["avatar"], 4);

  // Distance: finish times in ms, shortest first; a race not finished (pass 1, score -1) is no time.
  Score(a, 10, 9903, 2, 310000, 310000, 10000);
  Score(b, 10, 9903, 2, 250000, 250000, 10000);
  Score(c, 10, 9903, 1, -1, 90000, 3000);
  Score(b, 11, 9903, 2, 290000, 290000, 10000);
  EXPECT_EQ(Uids(Rank(9903, 1)), (std::vector<int64_t>{b.uid, a.uid}));
  EXPECT_EQ(Scores(Rank(9903, 1)), (std::vector<int64_t>{250000, 310000}));
  Score(c, 20, 9905, 2, 1400000, 1400000, 42190);
  Score(a, 20, 9905, 2, 1300000, 1300000, 42190);
  EXPECT_EQ(Uids(Rank(9905, 1)), (std::vector<int64_t>{a.uid, c.uid}));
  // Each mode keeps its own board.
  EXPECT_TRUE(Rank(9902, 1).empty());
}

TEST_P(LeaderboardTest, PeriodsCountWholeServerDays) {
  Player a = Login("period-a"), b = Login("period-b");
  Score(a, 1, 9902, 1, 5000, 150000, 4000, "2024-02-27 09:00:00");  // three days before the clock's day
  Score(b, 1, 9902, 1, 3000, 150000, 4000, "2024-03-01 08:00:00");
  EXPECT_EQ(Uids(Rank(9902, 1)), (std::vector<int64_t>{b.uid}));
  EXPECT_EQ(Uids(Rank(9902, 7)), (std::vector<int64_t>{a.uid, b.uid}));
  // A better score of b three days ago and a lesser one today: the week shows the better, the day today's.
  Score(b, 2, 9902, 1, 8000, 150000, 4000, "2024-02-27 10:00:00");
  EXPECT_EQ(Scores(Rank(9902, 7)), (std::vector<int64_t>{8000, 5000}));
  EXPECT_EQ(Scores(Rank(9902, 1)), (std::vector<int64_t>{3000}));
  // A report stamped in the future counts from when it arrived.
  Score(a, 3, 9902, 1, 100, 150000, 4000, "2030-01-01 00:00:00");
  EXPECT_EQ(Uids(Rank(9902, 1)), (std::vector<int64_t>{b.uid, a.uid}));
  // The next server day, yesterday drops out of the one-day board.
  server().clock().advance(86400);
  EXPECT_TRUE(Rank(9902, 1).empty());
  EXPECT_EQ(Rank(9902, 7).size(), 2u);

  const Reply unknown = Get("/velquora/queryrank", {{"uid", "0"}, {"ver", "1.0.0"}, {"l", "9902"}, {"day", "2"}});
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body["error"], "bad_value");
}

TEST_P(LeaderboardTest, TheBoardIsCutAtItsSizeAndFlaggedPlayersLeaveIt) {
  ServerConfig c = TestConfig();
  c.rankSize = 3;
  Restart(c);
  std::vector<Player> players;
  for (int i = 0; i < 5; ++i) {
    players.push_back(Login("size-" + std::to_string(i)));
    Score(players.back(), 1, 9901, 1, 1000 + 100 * i, 150000, 4000);
  }
  EXPECT_EQ(Scores(Rank(9901, 1)), (std::vector<int64_t>{1400, 1300, 1200}));
  // The best player sends a race no bike can ride: flagged, and gone from every board.
  Score(players[4], 2, 9901, 1, 2000, 10000, 9000);
  EXPECT_EQ(Scores(Rank(9901, 1)), (std::vector<int64_t>{1300, 1200, 1100}));
}

INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace vq::server::testing
