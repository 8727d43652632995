/*
 * Checks reading the server's settings from JSON, parsing the listen address and the steps from
 * experience to player level. Settings left out keep their defaults, while a present but wrong one
 * makes the whole read throw ConfigError. None of these tests opens a file or a socket.
 */
#include <gtest/gtest.h>

#include "app/ServerConfig.h"
#include "app/ServerOptions.h"
#include "endpoints/ProfileEndpoints.h"

namespace vq::server {
namespace {

using nlohmann::json;

TEST(ServerConfig, ReadsTheOperatorsSettings) {
  // A rate limit of 0 is accepted here, whereas the next test has -1 refused.
  const ServerConfig c = ServerConfig::FromJson(json::parse(R"({
    "latest_version": "1.3.0", "force_update": true, "showrank": false,
    "login_rewards": [[{"t": 2, "n": 100}], [{"i": 3, "n": 2}, {"t": 1, "n": 1}]],
    "rank_periods": [1, 30], "rank_size": 50, "rate_limit_per_minute": 0, "top_speed_kmh": 300
  })"));
  EXPECT_EQ(c.latestVersion, "1.3.0");
  EXPECT_TRUE(c.forceUpdate);
  EXPECT_FALSE(c.showRank);
  ASSERT_EQ(c.loginRewards.size(), 2u);
  // A reward given with "i" instead of "t" names an item: it is stored as type 9 with the item's
  // id. Writing the lists back gives the "i" form again, so the conversion loses nothing.
  EXPECT_EQ(c.loginRewards[1][0].type, 9);
  EXPECT_EQ(c.loginRewards[1][0].itemId, 3);
  EXPECT_EQ(RewardListsToJson(c.loginRewards), json::parse(R"([[{"t":2,"n":100}],[{"i":3,"n":2},{"t":1,"n":1}]])"));
  EXPECT_EQ(c.rankPeriods, (std::vector<int>{1, 30}));
  EXPECT_EQ(c.topSpeedKmh, 300);
  EXPECT_EQ(ServerConfig::FromJson(json::object()).rankPeriods, (std::vector<int>{1, 7, 30}));
}

TEST(ServerConfig, NamesTheMemberThatIsWrong) {
  // Each text has one fault, so a case cannot pass because of some other member. The first is an
  // array where an object is required.
  const char* bad[] = {
      R"([])",
      R"({"showrank": "yes"})",
      R"({"login_rewards": []})",
      R"({"login_rewards": [[{"t": 3, "n": 1}]]})",
      R"({"login_rewards": [[{"t": 2}]]})",
      R"({"login_rewards": [[{"t": 2, "n": 0}]]})",
      R"({"rank_periods": [0]})",
      R"({"rank_size": 0})",
      R"({"rate_limit_per_minute": -1})",
      R"({"physics_tolerance": 0.5})",
  };
  for (const char* text : bad) EXPECT_THROW(ServerConfig::FromJson(json::parse(text)), ConfigError) << text;
}

TEST(ServerOptions, ListenAddresses) {
  std::string host;
  int port = 0;
  EXPECT_TRUE(ParseListen("127.0.0.1:8080", host, port));
  EXPECT_EQ(host, "127.0.0.1");
  EXPECT_EQ(port, 8080);
  // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
  // are not part of the returned host. Port 0 is accepted.
  EXPECT_TRUE(ParseListen("[::1]:0", host, port));
  EXPECT_EQ(host, "::1");
  EXPECT_EQ(port, 0);
  // 70000 is above the largest port, 65535, and the last case ends in a letter rather than a zero.
  for (const char* bad : {"127.0.0.1", ":80", "host:", "host:70000", "host:-1", "host:8o"})
    EXPECT_FALSE(ParseListen(bad, host, port)) << bad;
}

TEST(PlayerLevel, FollowsTheGamesExperienceSteps) {
  EXPECT_EQ(LevelOfExp(0), 1);
  EXPECT_EQ(LevelOfExp(99), 1);
  EXPECT_EQ(LevelOfExp(100), 2);
  EXPECT_EQ(LevelOfExp(399), 2);
  EXPECT_EQ(LevelOfExp(400), 3);
  // The level stops at 999 however large the experience, so the largest input must not overflow on
  // the way.
  EXPECT_EQ(LevelOfExp(INT64_MAX), 999);
}

}  // namespace
}  // namespace vq::server
