/*
 * Checks who may write for a player and what a refusal looks like. A table of writes is crossed
 * with a table of bad credentials, each write is then sent with the player's own token, and the
 * ledger is read at the end to see what was stored. A second test covers reads, which work without
 * a token but refuse a bad one.
 */
#include "api/ApiFixture.h"

namespace vq::server::testing {
namespace {

TEST_P(ApiTest, WritesWithoutTheRightTokenAreRefused) {
  Player me = Login("token-me");
  Player other = Login("token-other");
  const std::string uid = std::to_string(me.uid);
  BookingReport mine;
  mine.uid = me.uid;
  mine.device = me.device;
  BookingReport othersDevice = mine;
  othersDevice.device = other.device;
  LevelReport race;
  race.uid = me.uid;

  // Each write for the player, as the game sends it.
  struct Write {
    const char* name;
    // The lambdas hold references to uid, mine and race in the test body, so they must not outlive
    // it.
    std::function<Reply(const TestClient&)> send;
  };
  const std::vector<Write> writes = {
      {"snapshot",
       [&](const TestClient& c) {
         return c.postForm("/velquora/snapshot", {{"uid", uid}},
                           {{"gem", "0"}, {"coin", "0"}, {"uname", "x"}, {"avatar", "1"}, {"dress", "{}"}, {"exp", "0"}});
       }},
      {"report_booking", [&](const TestClient& c) { return c.get("/velquora/report_booking", BookingQuery(mine)); }},
      {"report_level", [&](const TestClient& c) { return c.get("/velquora/report_level", LevelQuery(race)); }},
      {"loginreward", [&](const TestClient& c) { return c.get("/velquora/loginreward", {{"uid", uid}}); }},
      {"analytics",
       [&](const TestClient& c) {
         return c.postJson("/velquora/analytics", {{"uid", uid}},
                           R"([{"name":"level_start","params":{"name":"arcade"},"time":"2024-03-01 12:00:00"}])");
       }},
  };
  struct Credential {
    const char* name;
    std::string token;
    int status;
    const char* error;
  };
  // A token that is missing or not recognised gives 401. A real token of someone else gives 403,
  // since the sender is known but may not write for this uid.
  const std::vector<Credential> credentials = {
      {"missing", "", 401, "no_token"},
      {"wrong", std::string(64, 'a'), 401, "bad_token"},
      {"malformed", "not-a-token", 401, "bad_token"},
      {"another player's", other.token, 403, "wrong_player"},
  };
  for (const Write& w : writes) {
    for (const Credential& cr : credentials) {
      TestClient c = client(cr.token);
      const Reply r = w.send(c);
      EXPECT_EQ(r.status, cr.status) << w.name << " with a " << cr.name << " token: " << r.text;
      EXPECT_EQ(r.body.value("error", ""), cr.error) << w.name << " with a " << cr.name << " token";
      EXPECT_FALSE(r.body.contains("id_in_server")) << w.name;
    }
    // The same request must pass with the right token, which shows that the refusals above came
    // from the token and not from a fault in the request.
    EXPECT_EQ(w.send(client(me.token)).status, 200) << w.name << " with the player's own token";
  }
  // A ledger row that names another device than the token's.
  const Reply wrongDevice = Get("/velquora/report_booking", BookingQuery(othersDevice), me.token);
  // The uid fits the token here and only the device in the row is wrong, so the status is 403
  // again but the error is not wrong_player.
  EXPECT_EQ(wrongDevice.status, 403);
  EXPECT_EQ(wrongDevice.body["error"], "wrong_device");

  // Nothing the refused requests carried was stored.
  EXPECT_EQ(Get("/velquora/booking", {{"uid", uid}}).body["count"], 1);
  EXPECT_EQ(Get("/velquora/booking", {{"uid", std::to_string(other.uid)}}).body["count"], 0);
}

TEST_P(ApiTest, ReadsTakeATokenWhenOneIsSentAndCheckIt) {
  const Player me = Login("read-token");
  const Query q{{"uid", std::to_string(me.uid)}, {"ver", "1.0.0"}, {"l", "9901"}, {"day", "1"}};
  EXPECT_EQ(Get("/velquora/queryrank", q).status, 200);
  EXPECT_EQ(Get("/velquora/queryrank", q, me.token).status, 200);
  EXPECT_EQ(Get("/velquora/queryrank", q, std::string(64, 'b')).status, 401);
}

}  // namespace
}  // namespace vq::server::testing
