/*
 * Covers the life of a login: creating a player, recognising it later, refusing bad attempts and
 * storing the token. Most checks go through HTTP, but the last test opens a store transaction to
 * see what was kept.
 */
#include <regex>

#include "api/ApiFixture.h"
#include "domain/Crypto.h"

namespace vq::server::testing {
namespace {

TEST_P(ApiTest, FirstLoginCreatesThePlayerAndALaterLoginRecognisesIt) {
  // A uid of 0 asks for a new player; later logins send the uid received here together with the
  // same device identifier.
  const Reply first = Get("/velquora/login", LoginQuery(0, "device-A 1"));
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["ret"], 0);
  const int64_t uid = first.body["uid"];
  const int64_t did = first.body["did"];
  EXPECT_GT(uid, 0);
  EXPECT_GT(did, 0);
  EXPECT_EQ(first.body["lver"], "1.2.0");
  EXPECT_EQ(first.body["fu"], 0);
  EXPECT_EQ(first.body["showrank"], 1);
  const std::string token1 = first.body["token"];
  // regex_match has to cover the whole string, so the token is exactly 64 lowercase hex digits.
  EXPECT_TRUE(std::regex_match(token1, std::regex("[0-9a-f]{64}")));

  const Reply again = Get("/velquora/login", LoginQuery(uid, "device-A 1"));
  ASSERT_EQ(again.status, 200) << again.text;
  EXPECT_EQ(again.body["uid"], uid);
  EXPECT_EQ(again.body["did"], did);
  const std::string token2 = again.body["token"];
  EXPECT_NE(token2, token1);

  // Each login issues a fresh token and retires the one before.
  const Query q{{"uid", std::to_string(uid)}};
  // The same query is sent with both tokens, so the token alone decides between 401 and 200.
  EXPECT_EQ(Get("/velquora/loginreward", q, token1).status, 401);
  EXPECT_EQ(Get("/velquora/loginreward", q, token2).status, 200);

  // Another first login, even from the same device, is another player.
  const Reply other = Get("/velquora/login", LoginQuery(0, "device-A 1"));
  EXPECT_NE(other.body["uid"], uid);
}

TEST_P(ApiTest, LoginRefusals) {
  const Player p = Login("owner-device");
  struct Case {
    const char* name;
    Query query;
    int status;
    int ret;
    const char* error;
  };
  // The first two rows separate a wrong device from a missing player: p.uid exists but belongs to
  // "owner-device", while p.uid + 1000 was never handed out.
  const Case cases[] = {
      {"existing player from a device it does not own", LoginQuery(p.uid, "someone-else"), 403, 3, "not_owner"},
      {"a player that does not exist", LoginQuery(p.uid + 1000, "owner-device"), 404, 4, "unknown_player"},
      {"no device identifier", {{"uid", "0"}, {"ver", "1.0.0"}}, 400, 1, "missing_key"},
      {"empty device identifier", LoginQuery(0, ""), 400, 1, "bad_value"},
      {"negative uid", LoginQuery(-5, "owner-device"), 400, 1, "bad_value"},
  };
  for (const Case& c : cases) {
    const Reply r = Get("/velquora/login", c.query);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.text;
    // The defaults -1 and "" match no expected value, so a reply that lacks one of these members
    // fails the check instead of throwing.
    EXPECT_EQ(r.body.value("ret", -1), c.ret) << c.name;
    EXPECT_EQ(r.body.value("error", ""), c.error) << c.name;
    EXPECT_FALSE(r.body.contains("token")) << c.name;
  }
}

TEST_P(ApiTest, TokensAreStoredOnlyAsHashes) {
  const Player p = Login("hash-device");
  auto tx = server().store().begin();
  // Looking up the token as the client holds it must find nothing; only its hash leads to the row
  // with the player and device.
  EXPECT_FALSE(tx->findToken(p.token).has_value());
  const auto who = tx->findToken(TokenHash(p.token));
  ASSERT_TRUE(who.has_value());
  EXPECT_EQ(who->uid, p.uid);
  EXPECT_EQ(who->deviceId, p.device);
}

}  // namespace
}  // namespace vq::server::testing
