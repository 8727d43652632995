#include <cstdlib>

#include "api/ConsoleFixture.h"

namespace vq::server::testing {
namespace {

// Every page and API of the console, as an operator's browser or script reaches them.
const char* const kPages[] = {"/admin",         "/admin/",         "/admin/overview", "/admin/players?q=a",
                              "/admin/player?uid=1", "/admin/boards?l=9901&day=7", "/admin/activity?days=7",
                              "/admin/health",  "/admin/actions",  "/velquora/admin"};
const char* const kApis[] = {"/admin/api/overview", "/admin/api/players?q=a", "/admin/api/player?uid=1",
                             "/admin/api/boards?l=9901&day=1", "/admin/api/activity", "/admin/api/health",
                             "/admin/api/actions"};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_P(ApiTest, TheConsoleIsOffWithoutAnOperatorToken) {
  unsetenv("VELQUORA_ADMIN_TOKEN");
  Restart(TestConfig());
  const WebClient w("127.0.0.1", server().port());
  for (const char* path : {"/admin", "/admin/api/overview", "/admin/login", "/admin/static/chart.js"})
    EXPECT_EQ(w.get(path).status, 404) << path;
}

TEST_P(ConsoleTest, WithoutTheTokenEveryPageAndApiAnswers401) {
  ServerConfig c = ConsoleConfig();
  c.console.loginAttemptsPerMinute = 1000;  // wrong bearer tokens count as failed logins; that limit has its own test
  Restart(c);
  Login("someone");
  const WebClient w = web();
  const Headers wrongBearer = {{"Authorization", "Bearer not-the-operator-token-at-all"}};
  const Headers forgedCookie = {{"Cookie", "vq_admin=" + std::string(64, 'a')}};
  const Headers playerToken = {{"Authorization", "Bearer " + Login("player-token").token}};
  for (const Headers* h : {static_cast<const Headers*>(nullptr), &forgedCookie, &playerToken}) {
    for (const char* path : kPages) {
      const WebReply r = w.get(path, h ? *h : Headers{});
      EXPECT_EQ(r.status, 401) << path;
      EXPECT_TRUE(Contains(r.body, "name=\"token\"")) << path << ": the login form is shown instead";
      EXPECT_FALSE(Contains(r.body, "someone")) << path;
    }
    for (const char* path : kApis) {
      const WebReply r = w.get(path, h ? *h : Headers{});
      EXPECT_EQ(r.status, 401) << path;
      EXPECT_EQ(nlohmann::json::parse(r.body, nullptr, false).value("error", ""), "no_token") << path;
    }
  }
  EXPECT_EQ(w.get("/admin/health", wrongBearer).status, 401);
  // Writes need it too.
  EXPECT_EQ(w.postForm("/admin/flags", {{"uid", "1"}, {"verdict", "clear"}}).status, 401);
  EXPECT_EQ(w.postForm("/admin/api/flags", {{"uid", "1"}, {"verdict", "clear"}, {"operator", "x"}}).status, 401);
  EXPECT_EQ(w.postForm("/admin/logout", {}).status, 401);
}

TEST_P(ConsoleTest, TheTokenOpensEveryPageAndApi) {
  Player p = Login("known");
  Snapshot(p, "Known Rider", 2, 900);
  const WebClient w = web();
  for (const char* path : kPages) {
    const std::string target = Contains(path, "uid=1") ? "/admin/player?uid=" + std::to_string(p.uid) : path;
    const WebReply r = w.get(target, Bearer());
    EXPECT_EQ(r.status, 200) << target << ": " << r.body.substr(0, 300);
    EXPECT_EQ(r.header("Content-Type"), "text/html; charset=utf-8") << target;
    EXPECT_TRUE(Contains(r.header("Content-Security-Policy"), "script-src 'self'")) << target;
    EXPECT_EQ(r.header("Cache-Control"), "no-store") << target;
  }
  for (const char* path : kApis) {
    const std::string target = Contains(path, "uid=1") ? "/admin/api/player?uid=" + std::to_string(p.uid) : path;
    EXPECT_EQ(Api(target).value("ret", -1), 0) << target;
  }
  EXPECT_EQ(Api("/admin/api/player?uid=" + std::to_string(p.uid))["player"]["uname"], "Known Rider");
  // The chart library comes from Debian's package, through this server.
  const WebReply chart = w.get("/admin/static/chart.js");
  EXPECT_EQ(chart.status, 200);
  EXPECT_TRUE(Contains(chart.body, "Chart.js")) << "scripts/setup installs libjs-chart.js";
  EXPECT_EQ(w.get("/admin/player?uid=999999", Bearer()).status, 404);
}

TEST_P(ConsoleTest, TheLoginFormOpensASessionInAStrictHttpOnlyCookie) {
  const WebClient w = web();
  const WebReply form = w.get("/admin/login");
  EXPECT_TRUE(Contains(form.setCookieLine("vq_admin_login"), "HttpOnly"));
  const Headers browser = SameSite({"vq_admin_login=" + form.setCookie("vq_admin_login"), ""});
  const std::string nonce = WebClient::InputValue(form.body, "csrf");

  const WebReply wrong = w.postForm("/admin/login", {{"csrf", nonce}, {"name", "Ann"}, {"token", "guessing-it-wrong-123"}},
                                    browser);
  EXPECT_EQ(wrong.status, 401);
  EXPECT_TRUE(wrong.setCookie("vq_admin").empty());

  const WebReply ok = w.postForm("/admin/login", {{"csrf", nonce}, {"name", "Ann"}, {"token", kOperatorToken},
                                                  {"next", "/admin/health"}},
                                 browser);
  ASSERT_EQ(ok.status, 303) << ok.body;
  EXPECT_EQ(ok.header("Location"), "/admin/health");
  const std::string line = ok.setCookieLine("vq_admin");
  for (const char* attribute : {"HttpOnly", "SameSite=Strict", "Path=/admin", "Max-Age=28800"})
    EXPECT_TRUE(Contains(line, attribute)) << line;
  Session s{"vq_admin=" + ok.setCookie("vq_admin"), ""};
  const WebReply home = Page("/admin", s);
  ASSERT_EQ(home.status, 200);
  EXPECT_TRUE(Contains(home.body, "<span>Ann</span>"));

  // A "next" that leads away from the console is not followed.
  const WebReply away = w.postForm("/admin/login", {{"csrf", nonce}, {"name", "Ann"}, {"token", kOperatorToken},
                                                    {"next", "//evil.example/admin"}},
                                   browser);
  EXPECT_EQ(away.header("Location"), "/admin");

  s.csrf = WebClient::InputValue(home.body, "csrf");
  EXPECT_EQ(w.postForm("/admin/logout", {{"csrf", s.csrf}}, SameSite(s)).status, 303);
  EXPECT_EQ(Page("/admin", s).status, 401);
  const nlohmann::json actions = Api("/admin/api/actions")["actions"];
  ASSERT_GE(actions.size(), 3u);
  EXPECT_EQ(actions[0]["action"], "logout");
  EXPECT_EQ(actions[0]["operator"], "Ann");
}

TEST_P(ConsoleTest, ASessionEndsWhenItExpiresOrTheTokenChanges) {
  const Session s = LogIn("Bo");
  server().clock().advance(8 * 3600 + 1);
  EXPECT_EQ(Page("/admin", s).status, 401);
  server().clock().advance(-(8 * 3600 + 1));
  ASSERT_EQ(Page("/admin", s).status, 200);
  ServerConfig c = ConsoleConfig();
  c.console.token = "a-brand-new-operator-token-after-rotation";
  Restart(c);
  EXPECT_EQ(Page("/admin", s).status, 401);
}

TEST_P(ConsoleTest, ClearingAFlagPutsThePlayerBackOnTheBoardAndIsRecorded) {
  Player honest = Login("honest");
  Snapshot(honest, "Honest", 1, 100);
  LevelReport r;
  r.score = 1000;
  ASSERT_EQ(Race(honest, r).status, 200);
  Player fast = FlaggedRacer("fast", "Fast", 1500, 1800);

  const auto boardUids = [&] {
    std::vector<int64_t> uids;
    const Reply b = Get("/velquora/queryrank", {{"uid", "0"}, {"ver", "1"}, {"l", "9901"}, {"day", "1"}});
    for (const auto& row : b.body["ranks"]) uids.push_back(row["uid"]);
    return uids;
  };
  EXPECT_EQ(boardUids(), std::vector<int64_t>{honest.uid});

  // The console shows the flagged player where their best would stand, marked and unnumbered.
  const nlohmann::json board = Api("/admin/api/boards?l=9901&day=1")["rows"];
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0]["uid"], fast.uid);
  EXPECT_EQ(board[0]["flagged"], true);
  EXPECT_EQ(board[0]["rank"], 0);
  EXPECT_EQ(board[0]["score"], 1800);
  EXPECT_EQ(board[0]["reasons"], nlohmann::json::array({"distance_over_time"}));
  EXPECT_EQ(board[1]["rank"], 1);

  server().clock().advance(90);
  const Session s = LogIn("Cleo");
  const WebReply cleared = Review(s, fast.uid, "clear");
  ASSERT_EQ(cleared.status, 303) << cleared.body;
  EXPECT_EQ(cleared.header("Location"), "/admin/boards");

  // Back on the public board with the race the flag was about, which now counts.
  EXPECT_EQ(boardUids(), (std::vector<int64_t>{fast.uid, honest.uid}));
  const nlohmann::json player = Api("/admin/api/player?uid=" + std::to_string(fast.uid));
  EXPECT_EQ(player["player"]["flagged"], false);
  ASSERT_EQ(player["flags"].size(), 1u);
  EXPECT_EQ(player["flags"][0]["verdict"], "cleared");
  EXPECT_EQ(player["flags"][0]["reviewed_by"], "Cleo");
  EXPECT_EQ(player["flags"][0]["reviewed_at"], "2024-03-01 12:01:30");

  const nlohmann::json actions = Api("/admin/api/actions")["actions"];
  ASSERT_GE(actions.size(), 2u);
  EXPECT_EQ(actions[1]["action"], "clear_flag");
  EXPECT_EQ(actions[1]["operator"], "Cleo");
  EXPECT_EQ(actions[1]["address"], "127.0.0.1");
  EXPECT_EQ(actions[1]["uid"], fast.uid);
  EXPECT_EQ(actions[1]["at"], "2024-03-01 12:01:30");
  EXPECT_EQ(actions[0]["action"], "back_on_boards");

  // Confirming it again takes the player off once more; a script does the same with the token.
  const Reply confirmed = client().postForm("/admin/api/flags", {}, {});
  EXPECT_EQ(confirmed.status, 401);
  const WebReply api = web().postForm("/admin/api/flags",
                                      {{"uid", std::to_string(fast.uid)}, {"verdict", "confirm"},
                                       {"flag", player["flags"][0]["id"].dump()}, {"operator", "ops-script"}},
                                      Bearer());
  ASSERT_EQ(api.status, 200) << api.body;
  EXPECT_EQ(boardUids(), std::vector<int64_t>{honest.uid});
  EXPECT_EQ(Api("/admin/api/boards?l=9901&day=1")["rows"][0]["confirmed"], true);
  EXPECT_EQ(Api("/admin/api/actions")["actions"][0]["operator"], "ops-script");
}

TEST_P(ConsoleTest, ABoardShowsNoMoreFlaggedPlayersThanItHasRows) {
  ServerConfig c = ConsoleConfig();
  c.rankSize = 2;
  Restart(c);
  Player honest = Login("honest-small");
  LevelReport r;
  r.score = 2000;
  ASSERT_EQ(Race(honest, r).status, 200);
  for (int i = 0; i < 4; ++i) FlaggedRacer("cheat-" + std::to_string(i), "Cheat " + std::to_string(i), 100, 1000 + 100 * i);
  const nlohmann::json board = Api("/admin/api/boards?l=9901&day=1");
  std::vector<int64_t> scores;
  for (const auto& row : board["rows"]) scores.push_back(row["score"]);
  // The public row first (2000 beats every cheat), then the two best flagged ones; the sound 100s are not on it.
  EXPECT_EQ(scores, (std::vector<int64_t>{2000, 1300, 1200}));
  EXPECT_EQ(board["flagged_left_out"], 2);
  EXPECT_EQ(board["rows"][1]["uname"], "Cheat 3");
}

TEST_P(ConsoleTest, ANicknameIsEscapedOnEveryPage) {
  const std::string evil = "<script>alert(1)</script>";
  const Reply login = Get("/velquora/login", LoginQuery(0, "evil-device", "\"><img src=x onerror=alert(2)>"));
  Player p;
  p.uid = login.body["uid"];
  p.device = login.body["did"];
  p.token = login.body["token"];
  Snapshot(p, evil, 1, 50);
  ASSERT_EQ(Book(p, 51, 2, 10, "<b>note</b>").status, 200);
  LevelReport tooFar;
  tooFar.meters = 50000;
  ASSERT_EQ(Race(p, tooFar).status, 200);  // flagged, so the name shows in the review lists too

  const Session s = LogIn("Dee");
  const std::string uid = std::to_string(p.uid);
  for (const std::string& target : {std::string("/admin"), "/admin/players?q=" + EncodeQuery({{"", "script"}}).substr(1),
                                    "/admin/player?uid=" + uid, std::string("/admin/boards?l=9901&day=1")}) {
    const WebReply r = Page(target, s);
    ASSERT_EQ(r.status, 200) << target;
    EXPECT_FALSE(Contains(r.body, "<script>alert")) << target;
    EXPECT_FALSE(Contains(r.body, "<img src=x")) << target;
    EXPECT_FALSE(Contains(r.body, "<b>note")) << target;
    EXPECT_TRUE(Contains(r.body, "&lt;script&gt;alert(1)&lt;/script&gt;")) << target;
  }
  const WebReply page = Page("/admin/player?uid=" + uid, s);
  EXPECT_TRUE(Contains(page.body, "&quot;&gt;&lt;img src=x onerror=alert(2)&gt;"));
  EXPECT_TRUE(Contains(page.body, "&lt;b&gt;note&lt;/b&gt;"));
  // In the JSON API it stays the text it is.
  EXPECT_EQ(Api("/admin/api/player?uid=" + uid)["player"]["uname"], evil);
}

TEST_P(ConsoleTest, ACrossSiteFormPostIsRefused) {
  Player fast = FlaggedRacer("target", "Target", 1000, 1200);
  const Session s = LogIn("Eve's victim");
  const Session other = LogIn("Someone else");
  const std::string host = "127.0.0.1:" + std::to_string(server().port());
  const Query good = {{"csrf", s.csrf}, {"uid", std::to_string(fast.uid)}, {"verdict", "clear"}};
  struct Case {
    const char* name;
    Headers headers;
    Query form;
  };
  const Case cases[] = {
      {"from another site's page", {{"Cookie", s.cookie}, {"Origin", "http://evil.example"}, {"Host", host}}, good},
      {"Sec-Fetch-Site says cross-site", {{"Cookie", s.cookie}, {"Sec-Fetch-Site", "cross-site"}, {"Host", host}}, good},
      {"an opaque origin", {{"Cookie", s.cookie}, {"Origin", "null"}, {"Host", host}}, good},
      {"no CSRF token", SameSite(s), {{"uid", std::to_string(fast.uid)}, {"verdict", "clear"}}},
      {"another session's CSRF token", SameSite(s),
       {{"csrf", other.csrf}, {"uid", std::to_string(fast.uid)}, {"verdict", "clear"}}},
  };
  for (const Case& c : cases) {
    const WebReply r = web().postForm("/admin/flags", c.form, c.headers);
    EXPECT_EQ(r.status, 403) << c.name;
    EXPECT_TRUE(Api("/admin/api/player?uid=" + std::to_string(fast.uid))["player"]["flagged"].get<bool>()) << c.name;
  }
  EXPECT_EQ(web().postForm("/admin/logout", {{"csrf", s.csrf}}, cases[0].headers).status, 403);
  const auto actions = Api("/admin/api/actions");  // kept: a loop over a member of a temporary reads freed memory
  for (const auto& a : actions["actions"]) EXPECT_EQ(a["action"], "login") << a.dump();

  // A login form posted from elsewhere opens no session either.
  const WebReply form = web().get("/admin/login");
  const WebReply login = web().postForm(
      "/admin/login", {{"csrf", WebClient::InputValue(form.body, "csrf")}, {"name", "x"}, {"token", kOperatorToken}},
      {{"Cookie", "vq_admin_login=" + form.setCookie("vq_admin_login")}, {"Sec-Fetch-Site", "cross-site"}});
  EXPECT_EQ(login.status, 403);
  EXPECT_TRUE(login.setCookie("vq_admin").empty());

  // The same post from the console's own page goes through.
  EXPECT_EQ(web().postForm("/admin/flags", good, SameSite(s)).status, 303);
  EXPECT_FALSE(Api("/admin/api/player?uid=" + std::to_string(fast.uid))["player"]["flagged"].get<bool>());
}

TEST_P(ConsoleTest, FailedLoginsAreLimitedPerMinute) {
  ServerConfig c = ConsoleConfig();
  c.console.loginAttemptsPerMinute = 3;
  Restart(c);
  const WebClient w = web();
  const Headers wrong = {{"Authorization", "Bearer wrong-token-wrong-token"}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.get("/admin/api/health", wrong).status, 401) << i;
  // Past the limit even the right token waits, so guessing gains nothing.
  EXPECT_EQ(w.get("/admin/api/health", Bearer()).status, 429);
  const WebReply form = w.get("/admin/login");
  EXPECT_EQ(w.postForm("/admin/login",
                       {{"csrf", WebClient::InputValue(form.body, "csrf")}, {"name", "x"}, {"token", kOperatorToken}},
                       {{"Cookie", "vq_admin_login=" + form.setCookie("vq_admin_login")}})
                .status,
            429);
  server().clock().advance(120);
  EXPECT_EQ(w.get("/admin/api/health", Bearer()).status, 200);
}

TEST_P(ConsoleTest, OnlyTheAllowedAddressesReachIt) {
  ServerConfig c = ConsoleConfig();
  c.console.allow = {"10.0.0.0/8", "fd00::/8"};
  Restart(c);
  const WebClient w = web();
  EXPECT_EQ(w.get("/admin", Bearer()).status, 403);
  EXPECT_EQ(w.get("/admin/api/overview", Bearer()).status, 403);
  EXPECT_EQ(w.get("/admin/login").status, 403);
  EXPECT_EQ(w.get("/admin/static/console.css").status, 403);
  // The game's endpoints are not touched by it.
  EXPECT_EQ(w.get("/health").status, 200);
}

TEST_P(ConsoleTest, TheLedgerShowsEachRowsCheckValueAndChainVerdicts) {
  Player p = Login("ledger");
  ASSERT_EQ(Book(p, 51, 2, 100).status, 200);  // 1100, sound
  BookingReport forged;
  forged.uid = p.uid;
  forged.device = p.device;
  forged.localId = p.nextLocalId++;
  forged.delta = 100;
  forged.result = 1200;
  forged.sum = std::string(40, 'F');
  ASSERT_EQ(Get("/velquora/report_booking", BookingQuery(forged), p.token).status, 200);
  p.coin = 1200 + 50000;  // coins from nowhere
  ASSERT_EQ(Book(p, 51, 2, 10).status, 200);

  const nlohmann::json ledger = Api("/admin/api/player?uid=" + std::to_string(p.uid))["ledger"];
  ASSERT_EQ(ledger.size(), 3u);  // newest first
  EXPECT_EQ(ledger[2]["check_value_ok"], true);
  EXPECT_EQ(ledger[2]["balance_chain_ok"], true);
  EXPECT_EQ(ledger[1]["check_value_ok"], false);
  EXPECT_EQ(ledger[1]["balance_chain_ok"], true);
  EXPECT_EQ(ledger[0]["check_value_ok"], true);
  EXPECT_EQ(ledger[0]["balance_chain_ok"], false);
  EXPECT_EQ(ledger[0]["previous_result"], 1200);
  const nlohmann::json balances = Api("/admin/api/player?uid=" + std::to_string(p.uid))["balances"];
  ASSERT_EQ(balances.size(), 1u);
  EXPECT_EQ(balances[0]["balance"], 51210);
}

TEST_P(ConsoleTest, ActivityCountsEachDayAndKeepsFinishedDays) {
  Player a = Login("day-a");
  Login("day-b");
  const Reply again = Get("/velquora/login", LoginQuery(a.uid, "day-a"));  // a second login of a
  ASSERT_EQ(again.status, 200);
  a.token = again.body["token"];
  ASSERT_EQ(Book(a, 51, 2, 300).status, 200);
  ASSERT_EQ(Book(a, 111, 2, -200).status, 200);
  ASSERT_EQ(Book(a, 121, 1, 5, "101_1").status, 200);
  ASSERT_EQ(Race(a, LevelReport{}).status, 200);
  ASSERT_EQ(client(a.token).postJson("/velquora/analytics", {{"uid", std::to_string(a.uid)}},
                                     R"([{"id":1,"name":"level_start","time":"2024-03-01 12:00:00"},
                                         {"id":2,"name":"level_start","time":"2024-03-01 12:00:01"},
                                         {"id":3,"name":"ad_show","time":"2024-03-01 12:00:02"}])")
                .status,
            200);
  const auto today = [&](const nlohmann::json& days) { return days[days.size() - 1]; };
  nlohmann::json d = today(Api("/admin/api/activity?days=7")["days"]);
  EXPECT_EQ(d["day"], "2024-03-01");
  EXPECT_EQ(d["logins"], 3);
  EXPECT_EQ(d["new_players"], 2);
  EXPECT_EQ(d["races"], 1);
  EXPECT_EQ(d["ledger_rows"], 3);
  EXPECT_EQ(d["coins_in"], 300);
  EXPECT_EQ(d["coins_out"], 200);
  EXPECT_EQ(d["gems_in"], 5);
  EXPECT_EQ(d["events"], 3);
  EXPECT_EQ(d["events_by_name"]["level_start"], 2);

  // Two days on, that day is kept as it was and the new day starts empty.
  server().clock().advance(2 * 86400);
  const nlohmann::json days = Api("/admin/api/activity?days=7")["days"];
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(days[4]["day"], "2024-03-01");
  EXPECT_EQ(days[4]["coins_in"], 300);
  EXPECT_EQ(days[4]["logins"], 3);
  EXPECT_EQ(today(days)["ledger_rows"], 0);
  const WebReply page = web().get("/admin/activity?days=7", Bearer());
  EXPECT_TRUE(Contains(page.body, "<script type=\"application/json\" id=\"charts\">"));
  EXPECT_TRUE(Contains(page.body, "<td>2024-03-01</td>")) << "the figures are in a table too";
}

TEST_P(ConsoleTest, HealthShowsRequestsErrorsAndStorage) {
  Login("health");
  Get("/velquora/queryuser", {{"uid", "999999"}});  // a 404
  const nlohmann::json h = Api("/admin/api/health");
  EXPECT_EQ(h["store"], GetParam());
  EXPECT_GT(h["storage"]["bytes"].get<int64_t>(), 0);
  int64_t logins = -1, notFound = -1;
  for (const auto& e : h["endpoints"]) {
    if (e["path"] == "/login") logins = e["requests"];
    if (e["path"] == "/queryuser") notFound = e["client_errors"];
  }
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(notFound, 1);
  int64_t lastHour = 0;
  for (const auto& m : h["minutes"]) lastHour += m["requests"].get<int64_t>();
  EXPECT_GE(lastHour, 2);
  bool players = false;
  for (const auto& t : h["storage"]["tables"]) players = players || (t["name"] == "players" && t["rows"] == 1);
  EXPECT_TRUE(players) << h["storage"].dump();
}

INSTANTIATE_TEST_SUITE_P(Stores, ConsoleTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace vq::server::testing
