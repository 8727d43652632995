/*
 * Runs the API tests against a server and turns a client's actions into requests to it. SetUp
 * picks the store from the test's parameter and starts the server. Login must come before Book,
 * Race and Snapshot, because the Player it returns carries the uid and token they send.
 */
#include "api/ApiFixture.h"

#include "domain/CheckValue.h"

namespace vq::server::testing {

PgCluster* SharedPostgres(std::string& skipReason) {
  static std::unique_ptr<PgCluster> cluster;
  static std::string failure;
  static bool tried = false;
  // Only one start is attempted per run: a failed start fails the test that asked first, and later
  // callers get null with the remembered reason.
  if (!tried) {
    tried = true;
    if (PgCluster::FindBinDir().empty()) {
      failure = "PostgreSQL is not installed (no initdb under /usr/lib/postgresql/*/bin); scripts/setup installs it";
    } else {
      try {
        cluster = std::make_unique<PgCluster>();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "PostgreSQL is installed but did not start: " << e.what();
        failure = "PostgreSQL did not start";
      }
    }
  }
  skipReason = failure;
  return cluster.get();
}

ServerConfig TestConfig() {
  ServerConfig c;
  c.rateLimitPerMinute = 100000;
  c.latestVersion = "1.2.0";
  return c;
}

void ApiTest::SetUp() {
  if (GetParam() == "postgresql") {
    std::string why;
    PgCluster* pg = SharedPostgres(why);
    // The skip returns from SetUp before server_ exists; the test body then does not run.
    if (!pg) GTEST_SKIP() << why;
    storeUrl_ = pg->createDatabase();
  }
  ServerOptions o;
  o.dataDir = data_.path();
  server_ = std::make_unique<InProcessServer>(storeUrl_, TestConfig(), o);
}

void ApiTest::Restart(ServerConfig config) {
  // The new server comes with its own clock, so the time is carried over. References obtained from
  // server() earlier dangle after the reset.
  const int64_t now = server_->clock().now();
  server_.reset();
  ServerOptions o;
  o.dataDir = data_.path();
  server_ = std::make_unique<InProcessServer>(storeUrl_, std::move(config), o);
  server_->clock().set(now);
}

TestClient ApiTest::client(const std::string& token) const {
  TestClient c = server_->client();
  c.token = token;
  return c;
}

Reply ApiTest::Get(const std::string& path, const Query& q, const std::string& token) const {
  return client(token).get(path, q);
}

Player ApiTest::Login(const std::string& did) {
  const Reply r = Get("/velquora/login", LoginQuery(0, did));
  EXPECT_EQ(r.status, 200) << r.text;
  Player p;
  p.did = did;
  // A failed login does not stop here: missing fields become 0 or an empty token.
  p.uid = r.body.value("uid", int64_t{0});
  p.device = r.body.value("did", int64_t{0});
  p.token = r.body.value("token", std::string());
  return p;
}

Reply ApiTest::Book(Player& p, int event, int type, int64_t delta, const std::string& note, const std::string& time) {
  int64_t& balance = type == kMoneyGem ? p.gem : p.coin;
  // The balance moves before the request and stays moved whatever the reply. From 1000 coins, a
  // delta of -200 reports 800, and then +50 reports 850.
  balance += delta;
  BookingReport b;
  b.uid = p.uid;
  b.device = p.device;
  b.localId = p.nextLocalId++;
  b.event = event;
  b.type = type;
  b.delta = delta;
  b.result = balance;
  b.note = note;
  b.time = time;
  return Get("/velquora/report_booking", BookingQuery(b), p.token);
}

Reply ApiTest::Race(const Player& p, LevelReport r) {
  // Only the uid comes from the player; the caller sets the local id.
  r.uid = p.uid;
  return Get("/velquora/report_level", LevelQuery(r), p.token);
}

void ApiTest::Snapshot(const Player& p, const std::string& uname, int avatar, int64_t exp) {
  const Reply r = client(p.token).postForm("/velquora/snapshot", {{"uid", std::to_string(p.uid)}},
                                           {{"gem", "5"},
                                            {"coin", "1200"},
                                            {"uname", uname},
                                            {"avatar", std::to_string(avatar)},
                                            {"dress", "{}"},
                                            {"exp", std::to_string(exp)}});
  // A failure here leaves only this helper, and the calling test goes on.
  ASSERT_EQ(r.status, 200) << r.text;
}

std::vector<FlaggedPlayer> ApiTest::Flagged() {
  auto tx = server_->store().begin();
  auto out = tx->flaggedPlayers();
  tx->commit();
  return out;
}

// The values double as test name suffixes, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace vq::server::testing
