/*
 * Checks against a running server that the limit on requests a minute counts each player's device
 * by itself, and that a batch of analytics events is judged event by event, so a bad event does
 * not sink the rest.
 */
#include "api/ApiFixture.h"

namespace vq::server::testing {
namespace {

TEST_P(ApiTest, EachDeviceHasItsOwnRequestsAMinute) {
  ServerConfig c = TestConfig();
  c.rateLimitPerMinute = 5;
  Restart(c);
  server().clock().set(kTestEpoch - kTestEpoch % 60);  // the start of a minute
  const Player p = Login("rate-device");
  const Player other = Login("rate-other");
  const Query q{{"uid", std::to_string(p.uid)}};
  // These calls use up the limit of 5 exactly, so the next request, the sixth in the same minute,
  // is the first to get 429.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Get("/velquora/time", q, p.token).status, 200) << i;
  const Reply over = Get("/velquora/time", q, p.token);
  EXPECT_EQ(over.status, 429);
  EXPECT_EQ(over.body["ret"], 5);
  EXPECT_EQ(over.body["error"], "rate_limited");
  // Someone sending the player's id without the token cannot use up the player's requests.
  for (int i = 0; i < 6; ++i) Get("/velquora/time", q);
  EXPECT_EQ(Get("/velquora/time", {{"uid", std::to_string(other.uid)}}, other.token).status, 200);
  // Sixty seconds on from the start of a minute is the start of the next one, where the player may
  // send again.
  server().clock().advance(60);
  EXPECT_EQ(Get("/velquora/time", q, p.token).status, 200);
}

TEST_P(ApiTest, AnalyticsBatchesAreStoredOnceEvenWhenSentAgain) {
  const Player p = Login("analytics-device");
  const std::string batch = R"([
    {"id": 1, "name": "level_start", "params": {"name": "arcade"}, "time": "2024-03-01 11:59:00"},
    {"id": 2, "name": "ad_fail_load", "params": {"name": "banner", "cnt": 1}, "time": "2024-03-01 11:59:01"},
    {"id": 3, "name": "bad name!", "time": "2024-03-01 11:59:02"},
    {"name": "open_rank", "params": {"from": ""}, "time": "2024-03-01 11:59:03"},
    {"id": 4, "name": "update", "params": {"nested": {"no": 1}}, "time": "2024-03-01 11:59:04"}
  ])";
  const Reply first = client(p.token).postJson("/velquora/analytics", {{"uid", std::to_string(p.uid)}}, batch);
  ASSERT_EQ(first.status, 200) << first.text;
  // Of the five events, ids 1 and 2 and the one without an id are taken. The rejected indexes
  // count positions from 0 and are not ids: 2 is the event named "bad name!" and 4 is the one with
  // an object inside its params.
  EXPECT_EQ(first.body["accepted"], 3);
  EXPECT_EQ(first.body["duplicates"], 0);
  ASSERT_EQ(first.body["rejected"].size(), 2u);
  EXPECT_EQ(first.body["rejected"][0]["index"], 2);
  EXPECT_EQ(first.body["rejected"][1]["index"], 4);
  const Reply again = client(p.token).postJson("/velquora/analytics", {{"uid", std::to_string(p.uid)}}, batch);
  EXPECT_EQ(again.body["accepted"], 1) << "the event without an id cannot be recognised";
  EXPECT_EQ(again.body["duplicates"], 2);
}

}  // namespace
}  // namespace vq::server::testing
