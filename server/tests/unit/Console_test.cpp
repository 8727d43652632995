/*
 * Checks the admin console's building blocks without a running server: HTML and link escaping,
 * address rules, token settings, cookie and secret helpers, and request statistics. Each test
 * builds its own objects and depends on no other test. The one piece of shared state is the
 * process environment, which the settings test changes and then clears.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "admin/AddressRules.h"
#include "admin/ConsoleAuth.h"
#include "admin/ConsoleSettings.h"
#include "admin/Html.h"
#include "admin/RequestStats.h"
#include "app/ServerConfig.h"

namespace vq::server {
namespace {

using nlohmann::json;

TEST(ConsoleHtml, EscapesEveryValueButOurOwnMarkup) {
  HtmlOut h;
  // Literals with the _html suffix pass through as markup, while plain literals and std::string
  // values are escaped. That includes both kinds of quote, so a value cannot end the attribute it
  // stands in.
  h << "<td title=\""_html << "\"><script>'x'&" << "\">"_html << std::string("<b>") << "</td>"_html << int64_t{-5};
  EXPECT_EQ(h.str(), "<td title=\"&quot;&gt;&lt;script&gt;&#39;x&#39;&amp;\">&lt;b&gt;</td>-5");
  // A bare literal is text too: forgetting the suffix shows the tags, it never runs them.
  HtmlOut plain;
  plain << "<img src=x>";
  EXPECT_EQ(plain.str(), "&lt;img src=x&gt;");
  // The empty parameter is left out of the link, and a space becomes %20 rather than a plus sign.
  EXPECT_EQ(LinkTo("/admin/player", {{"uid", "7"}, {"q", "a&b c/\"<"}, {"empty", ""}}),
            "/admin/player?uid=7&q=a%26b%20c%2F%22%3C");
  EXPECT_EQ(JsonForScript(json{{"n", "</script><!--&"}}.dump()), R"({"n":"\u003c/script\u003e\u003c!--\u0026"})");
  EXPECT_EQ(json::parse(JsonForScript(json{{"n", "</script>"}}.dump()))["n"], "</script>");
}

TEST(ConsoleAddresses, MatchAddressesAndNetworks) {
  const AddressRules loopback({"127.0.0.0/8", "::1"});
  const AddressRules office({"10.20.0.0/16", "192.168.1.7", "fd00:ab::/32"});
  struct Case {
    const AddressRules* rules;
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      {&loopback, "127.0.0.1", true},       {&loopback, "127.255.3.4", true},   {&loopback, "::1", true},
      {&loopback, "::ffff:127.0.0.1", true}, {&loopback, "128.0.0.1", false},   {&loopback, "::2", false},
      {&loopback, "10.0.0.1", false},       {&loopback, "", false},             {&loopback, "localhost", false},
      {&office, "10.20.255.1", true},       {&office, "10.21.0.1", false},      {&office, "192.168.1.7", true},
      {&office, "192.168.1.8", false},      {&office, "fd00:ab:1::5", true},    {&office, "fd00:ac::5", false},
      {&office, "::ffff:10.20.1.1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rules->allows(c.address), c.allowed) << c.address;
  for (const char* bad : {"10.0.0.0/33", "::1/129", "10.0.0", "10.0.0.0/", "host.example", "10.0.0.0/-1"})
    EXPECT_FALSE(AddressRule::Parse(bad)) << bad;
  // A prefix length of zero compares no bits, the edge case for code that builds a mask by
  // shifting.
  EXPECT_TRUE(AddressRule::Parse("0.0.0.0/0")->matches(*AddressRule::Parse("203.0.113.9")));
}

TEST(ConsoleSettings, ReadsTheAdminMembersAndRefusesWeakTokens) {
  const ServerConfig c = ServerConfig::FromJson(json::parse(R"({"admin_token": "0123456789abcdefXYZ",
      "admin_allow": ["10.0.0.0/8"], "admin_session_hours": 2, "admin_login_per_minute": 5})"));
  EXPECT_TRUE(c.console.enabled());
  EXPECT_EQ(c.console.allow, std::vector<std::string>{"10.0.0.0/8"});
  EXPECT_EQ(c.console.sessionHours, 2);
  EXPECT_FALSE(ServerConfig::FromJson(json::object()).console.enabled()) << "no token is built in";
  // The third token is a bare JSON number, which is refused although its digits would be long
  // enough as a string.
  for (const char* bad : {R"({"admin_token": "short"})", R"({"admin_token": "has a space in it here"})",
                          R"({"admin_token": 12345678901234567890})", R"({"admin_allow": ["not an address"]})",
                          R"({"admin_session_hours": 0})", R"({"admin_login_per_minute": 0})"}) {
    try {
      ServerConfig::FromJson(json::parse(bad));
      ADD_FAILURE() << bad << " was accepted";
    } catch (const ConfigError& e) {
      // For the first case this also rules out wording such as "too short", because the token
      // itself is the word being searched for.
      EXPECT_EQ(std::string(e.what()).find("short"), std::string::npos) << "the message never repeats the token";
    }
  }
  ConsoleSettings s;
  setenv("VELQUORA_ADMIN_TOKEN", "from-the-environment-1234", 1);
  EXPECT_EQ(ApplyConsoleEnvironment(s), "");
  EXPECT_EQ(s.token, "from-the-environment-1234");
  // The reply is an error text, empty on success, so a weak token has to give a non-empty one.
  setenv("VELQUORA_ADMIN_TOKEN", "weak", 1);
  EXPECT_NE(ApplyConsoleEnvironment(s), "");
  // The environment belongs to the whole process, so a variable left set would reach tests that
  // run later.
  unsetenv("VELQUORA_ADMIN_TOKEN");
}

TEST(ConsoleAuth, ReadsCookiesAndComparesSecrets) {
  // Names must match whole: vq_admin is also the beginning of vq_admin_login, whose value must not
  // be returned in its place.
  EXPECT_EQ(CookieValue("a=1; vq_admin=abc; vq_admin_login=def", "vq_admin"), "abc");
  EXPECT_EQ(CookieValue("vq_admin_login=def", "vq_admin"), "");
  EXPECT_EQ(CookieValue("  vq_admin=x  ", "vq_admin"), "x");
  EXPECT_TRUE(SameSecret("token-1", "token-1"));
  EXPECT_FALSE(SameSecret("token-1", "token-2"));
  EXPECT_FALSE(SameSecret("token-1", "token-1 "));
  EXPECT_FALSE(SameSecret("", "x"));
}

TEST(ConsoleRequestStats, CountsPerEndpointAndFindsQuantiles) {
  RequestStats stats({"/login", "/queryrank"});
  // With the 50 microsecond record below there are 101 samples. The 51st in order is 5000
  // microseconds and the 100th is 9900, which gives the expected p50 of 5.0 ms and p99 of 9.9 ms.
  // The maximum is kept exactly, not by bucket.
  for (int i = 1; i <= 100; ++i) stats.record("/login", 200, i * 100);  // 0.1 to 10 ms
  stats.record("/login", 403, 50);
  stats.record("/queryrank", 503, 1000);
  // Paths under /admin share one entry and unknown paths fall under "other", so together with the
  // two named endpoints there are four entries. The total of 104 is 101 logins plus one request
  // for each of the other three.
  stats.record("/admin/health", 200, 300);
  stats.record("/nowhere", 404, 20);
  const auto e = stats.endpoints();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].path, "/login");
  EXPECT_EQ(e[0].requests, 101);
  EXPECT_EQ(e[0].clientErrors, 1);
  EXPECT_NEAR(e[0].p50Ms, 5.0, 5.0 * 0.2) << "quarter-octave buckets are within 19%";
  EXPECT_NEAR(e[0].p99Ms, 9.9, 9.9 * 0.2);
  EXPECT_DOUBLE_EQ(e[0].maxMs, 10.0);
  EXPECT_EQ(e[1].serverErrors, 1);
  EXPECT_EQ(e[2].path, "/admin");
  EXPECT_EQ(e[3].path, "other");
  const auto minutes = stats.lastMinutes(5);
  ASSERT_EQ(minutes.size(), 5u);
  EXPECT_EQ(minutes.back().requests, 104);
  EXPECT_EQ(minutes.back().serverErrors, 1);
}

}  // namespace
}  // namespace vq::server
