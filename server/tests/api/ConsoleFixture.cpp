#include "api/ConsoleFixture.h"

#include <cstdlib>

namespace vq::server::testing {

ServerConfig ConsoleConfig() {
  ServerConfig c = TestConfig();
  c.console.token = kOperatorToken;
  return c;
}

void ConsoleTest::SetUp() {
  // The tests choose the console's settings themselves.
  unsetenv("VELQUORA_ADMIN_TOKEN");
  ApiTest::SetUp();
  if (IsSkipped()) return;
  Restart(ConsoleConfig());
}

Headers ConsoleTest::SameSite(const Session& s) const {
  return {{"Cookie", s.cookie},
          {"Origin", origin()},
          {"Sec-Fetch-Site", "same-origin"},
          {"Host", "127.0.0.1:" + std::to_string(server_->port())}};
}

Session ConsoleTest::LogIn(const std::string& name) {
  const WebClient w = web();
  const WebReply form = w.get("/admin/login");
  EXPECT_EQ(form.status, 200) << form.body;
  const std::string nonce = form.setCookie("vq_admin_login");
  const WebReply r = w.postForm("/admin/login",
                                {{"csrf", WebClient::InputValue(form.body, "csrf")}, {"next", "/admin"},
                                 {"name", name}, {"token", kOperatorToken}},
                                SameSite({"vq_admin_login=" + nonce, ""}));
  EXPECT_EQ(r.status, 303) << r.body;
  Session s;
  s.cookie = std::string("vq_admin=") + r.setCookie("vq_admin");
  const WebReply home = w.get("/admin", {{"Cookie", s.cookie}});
  EXPECT_EQ(home.status, 200);
  s.csrf = WebClient::InputValue(home.body, "csrf");
  EXPECT_EQ(s.csrf.size(), 64u);
  return s;
}

WebReply ConsoleTest::Page(const std::string& target, const Session& s) const {
  return web().get(target, {{"Cookie", s.cookie}});
}

nlohmann::json ConsoleTest::Api(const std::string& target) const {
  const WebReply r = web().get(target, Bearer());
  EXPECT_EQ(r.status, 200) << target << ": " << r.body;
  return nlohmann::json::parse(r.body, nullptr, false);
}

WebReply ConsoleTest::Review(const Session& s, int64_t uid, const std::string& verdict, int64_t flag) {
  Query form = {{"csrf", s.csrf}, {"uid", std::to_string(uid)}, {"verdict", verdict}, {"back", "/admin/boards"}};
  if (flag > 0) form.emplace_back("flag", std::to_string(flag));
  return web().postForm("/admin/flags", form, SameSite(s));
}

Player ConsoleTest::FlaggedRacer(const std::string& did, const std::string& name, int soundScore, int flaggedScore) {
  Player p = Login(did);
  Snapshot(p, name, 3, 2500);
  LevelReport sound;
  sound.localId = 1;
  sound.score = soundScore;
  EXPECT_EQ(Race(p, sound).status, 200);
  LevelReport tooFar;  // 20 km in two minutes
  tooFar.localId = 2;
  tooFar.score = flaggedScore;
  tooFar.meters = 20000;
  EXPECT_EQ(Race(p, tooFar).status, 200);
  return p;
}

}  // namespace vq::server::testing
