/*
 * Sends requests to the game's endpoints through the shared fixture and checks the status codes
 * and JSON members that come back. The first test follows one player through login, snapshot,
 * booking and race, and its later expectations read back what the earlier steps stored, so the
 * steps must keep their order. The other two tests cover the base path and the snapshot form.
 */
#include <regex>

#include "api/ApiFixture.h"
#include "domain/WireTime.h"

namespace vq::server::testing {
namespace {

TEST_P(ApiTest, EveryEndpointAnswersWithTheMembersTheGameReads) {
  Player p = Login("members-device");
  const std::string uid = std::to_string(p.uid);

  const Reply time = Get("/velquora/time", {{"uid", "0"}});
  ASSERT_EQ(time.status, 200);
  EXPECT_EQ(time.body["time"], "2024-03-01 12:00:00");
  // The server clock moves only by hand here, so exact times can be compared: 12:00:00 plus 61
  // seconds carries into the minutes and gives 12:01:01.
  server().clock().advance(61);
  EXPECT_EQ(Get("/velquora/time", {{"uid", uid}}, p.token).body["time"], "2024-03-01 12:01:01");

  Snapshot(p, "Rider One", 3, 450);
  const Reply user = Get("/velquora/queryuser", {{"uid", uid}});
  ASSERT_EQ(user.status, 200) << user.text;
  EXPECT_EQ(user.body["user"]["uid"], p.uid);
  EXPECT_EQ(user.body["user"]["uname"], "Rider One");
  EXPECT_EQ(user.body["user"]["avatar"], 3);
  EXPECT_EQ(user.body["user"]["exp"], 450);
  // The snapshot form has no level key, so the server derives the level itself; 450 exp gives
  // level 3.
  EXPECT_EQ(user.body["user"]["level"], 3);
  EXPECT_FALSE(user.body["user"].contains("coin")) << "balances are not shown to anyone who asks";
  const Reply nobody = Get("/velquora/queryuser", {{"uid", std::to_string(p.uid + 99)}});
  EXPECT_EQ(nobody.status, 404);
  EXPECT_FALSE(nobody.body.contains("user"));

  const Reply booked = Book(p, 51, 2, 250);
  ASSERT_EQ(booked.status, 200) << booked.text;
  EXPECT_GT(booked.body["id_in_server"].get<int64_t>(), 0);
  EXPECT_EQ(Get("/velquora/booking", {{"uid", uid}}).body["count"], 1);

  const Reply raced = Race(p, LevelReport{});
  ASSERT_EQ(raced.status, 200) << raced.text;
  EXPECT_GT(raced.body["id_in_server"].get<int64_t>(), 0);

  const Reply rank = Get("/velquora/queryrank", {{"uid", uid}, {"ver", "1.0.0"}, {"l", "9901"}, {"day", "1"}});
  ASSERT_EQ(rank.status, 200) << rank.text;
  // The size is asserted before row 0 is read, because indexing an empty array would be invalid.
  // Name, avatar and exp in the row come from the snapshot, score and time from the race.
  ASSERT_EQ(rank.body["ranks"].size(), 1u);
  const auto& row = rank.body["ranks"][0];
  EXPECT_EQ(row["uid"], p.uid);
  EXPECT_EQ(row["uname"], "Rider One");
  EXPECT_EQ(row["avatar"], 3);
  EXPECT_EQ(row["exp"], 450);
  EXPECT_EQ(row["score"], 1200);
  EXPECT_EQ(row["time"], "2024-03-01 12:00:05");

  const Reply reward = Get("/velquora/loginreward",
                           {{"uid", uid}, {"ver", "1.0.0"}, {"did", p.did}, {"model", "Pixel 7"}}, p.token);
  ASSERT_EQ(reward.status, 200) << reward.text;
  EXPECT_EQ(reward.body["ret"], 0);
  ASSERT_EQ(reward.body["rewards"].size(), 7u);
  EXPECT_EQ(reward.body["rewards"][0], nlohmann::json::parse(R"([{"t":2,"n":500}])"));
  // Index 6 is the seventh day, the one that pays two rewards at once.
  EXPECT_EQ(reward.body["rewards"][6], nlohmann::json::parse(R"([{"t":2,"n":3000},{"t":1,"n":20}])"));
  EXPECT_EQ(reward.body["streak_bonus"].size(), 7u);

  const Reply health = Get("/health", {});
  EXPECT_EQ(health.body["status"], "ok");
  EXPECT_EQ(health.body["store"], GetParam());
}

TEST_P(ApiTest, EndpointsAnswerAtTheRootAndBelowTheBasePath) {
  for (const char* path : {"/time", "/velquora/time", "/health", "/velquora/health"})
    EXPECT_EQ(Get(path, {{"uid", "0"}}).status, 200) << path;
  // The base path has to match as a whole segment; sharing its first letters is not enough.
  EXPECT_EQ(Get("/velquoraX/time", {}).status, 404);
  EXPECT_EQ(Get("/other/time", {}).status, 404);
}

TEST_P(ApiTest, SnapshotIsAFormPostAndKeepsTheTextAsSent) {
  const Player p = Login("snap-device");
  // Reserved characters and UTF-8 in the nickname arrive as they were typed.
  Snapshot(p, "Zoë & \"Max\" = 100% <b>", 7, 12);
  EXPECT_EQ(Get("/velquora/queryuser", {{"uid", std::to_string(p.uid)}}).body["user"]["uname"],
            "Zoë & \"Max\" = 100% <b>");
  // A valid token goes along, so the refusal can only be about the method.
  const Reply asGet = Get("/velquora/snapshot", {{"uid", std::to_string(p.uid)}}, p.token);
  EXPECT_EQ(asGet.status, 405);
  EXPECT_EQ(asGet.body["error"], "method_not_allowed");
}

}  // namespace
}  // namespace vq::server::testing
