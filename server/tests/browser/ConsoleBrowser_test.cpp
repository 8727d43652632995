// The console in a real browser: Debian's chromium, headless, logs in through the form, opens a player
// and a leaderboard, clears a flag with the page's own button and draws the charts, taking a screenshot
// of each page into the build directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "domain/WireTime.h"
#include "support/GameRequests.h"
#include "support/HeadlessChromium.h"
#include "support/InProcessServer.h"

namespace vq::server::testing {
namespace {

constexpr const char* kToken = "browser-test-operator-token-0123456789";
// A nickname with markup in it: a page that inserted it unescaped would run the script and open a
// dialog, which the end of the test looks for.
constexpr const char* kEvilName = "<script>alert(1)</script>";

// What the test remembers of one player between requests. The coin balance and the next local ids
// must carry on from day to day, because a local id used twice is taken as a repeat of the old
// row.
struct Rider {
  int64_t uid = 0;
  int64_t device = 0;
  std::string token;
  std::string did;
  int64_t coin = 1000;
  int64_t nextRow = 1;
  int64_t nextRace = 1;
};

// Fills the server with play through the same HTTP requests the game sends, stamped with the
// server's own clock, so moving that clock moves the play to another day. Only verified() writes
// straight to the store. It keeps a reference to the server, which must outlive it.
class Seeder {
 public:
  explicit Seeder(InProcessServer& s) : s_(s) {}

  Rider login(const std::string& did, int64_t uid = 0) {
    const Reply r = s_.client().get("/login", LoginQuery(uid, did));
    EXPECT_EQ(r.status, 200) << r.text;
    Rider p;
    p.did = did;
    p.uid = r.body.value("uid", int64_t{0});
    p.device = r.body.value("did", int64_t{0});
    p.token = r.body.value("token", std::string());
    return p;
  }
  // Takes over only the new token. Replacing the whole Rider would put the balance back to 1000
  // and the local ids back to 1.
  void relogin(Rider& p) {
    const Rider again = login(p.did, p.uid);
    p.token = again.token;
  }
  void name(const Rider& p, const std::string& uname, int avatar, int64_t exp) {
    TestClient c = s_.client();
    c.token = p.token;
    const Reply r = c.postForm("/snapshot", {{"uid", std::to_string(p.uid)}},
                               {{"gem", "12"}, {"coin", std::to_string(p.coin)}, {"uname", uname},
                                {"avatar", std::to_string(avatar)}, {"dress", "{}"}, {"exp", std::to_string(exp)}});
    EXPECT_EQ(r.status, 200) << r.text;
  }
  void book(Rider& p, int event, int64_t delta) {
    // The balance is changed first because the report carries the result after the delta: 1000 and
    // a delta of 40 are sent as 1040.
    p.coin += delta;
    BookingReport b;
    b.uid = p.uid;
    b.device = p.device;
    b.localId = p.nextRow++;
    b.event = event;
    b.delta = delta;
    b.result = p.coin;
    b.time = FormatNow();
    TestClient c = s_.client();
    c.token = p.token;
    EXPECT_EQ(c.get("/report_booking", BookingQuery(b)).status, 200);
  }
  void race(Rider& p, int score, int meters = 2000) {
    LevelReport r;
    r.uid = p.uid;
    r.localId = p.nextRace++;
    r.score = score;
    r.meters = meters;
    r.endTime = FormatNow();
    TestClient c = s_.client();
    c.token = p.token;
    EXPECT_EQ(c.get("/report_level", LevelQuery(r)).status, 200);
  }
  /// What a worker does once it has re-ridden that race and found it as reported.
  void verified(const Rider& p, int score) {
    // The day comes from the clock as it stands now, so this has to be called before the clock
    // moves on from the day of the race.
    const int64_t now = s_.clock().now();
    auto tx = s_.store().begin();
    tx->offerVerifiedBest({9901, DayNumber(now), p.uid, score, -score, FormatWireTime(now)});
    tx->commit();
  }
  // Sends n events with ids from firstId to firstId + n - 1, taking the three names in turn. The
  // caller must move firstId past them, or the next batch counts as duplicates.
  void events(const Rider& p, int n, int firstId) {
    std::string body = "[";
    for (int i = 0; i < n; ++i)
      body += std::string(i ? "," : "") + "{\"id\":" + std::to_string(firstId + i) + ",\"name\":\"" +
              (i % 3 == 0 ? "level_start" : i % 3 == 1 ? "level_end" : "ad_show") + "\",\"time\":\"" + FormatNow() + "\"}";
    TestClient c = s_.client();
    c.token = p.token;
    EXPECT_EQ(c.postJson("/analytics", {{"uid", std::to_string(p.uid)}}, body + "]").status, 200);
  }

 private:
  std::string FormatNow() const { return FormatWireTime(s_.clock().now()); }
  InProcessServer& s_;
};

std::string ShotDir() {
  const char* env = std::getenv("VELQUORA_SCREENSHOT_DIR");
  // A directory named in the environment wins if it is not empty; otherwise the one set at build
  // time is used.
  const std::string dir = env && *env ? env : VELQUORA_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

void Save(HeadlessChromium& b, const std::string& name) {
  const std::vector<unsigned char> png = b.screenshot();
  // The size check has to come first: it leaves the function on failure, so the next line cannot
  // read past the end of an empty image. A PNG file has the letter P as its second byte.
  ASSERT_GT(png.size(), 1000u) << name;
  ASSERT_EQ(png[1], 'P') << name;
  const std::string path = ShotDir() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::printf("screenshot %s (%zu bytes)\n", path.c_str(), png.size());
}

TEST(ConsoleInBrowser, LogsInOpensAPlayerAndALeaderboardAndClearsAFlag) {
  const std::string exe = HeadlessChromium::Find();
  if (exe.empty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs Debian's chromium package)";
  // Keeps a token set in the shell that runs the tests out of this one, which logs in with kToken.
  unsetenv("VELQUORA_ADMIN_TOKEN");
  ServerConfig config;
  // The seeding sends many requests while the clock stands on one day, so the limit is set far
  // above what it needs.
  config.rateLimitPerMinute = 100000;
  config.console.token = kToken;
  InProcessServer server("", config);
  Seeder seed(server);

  // Ten days of a small game: riders log in, race, earn and spend, and send analytics.
  server.clock().set(kTestEpoch - 9 * 86400);
  const char* names[] = {"Nova", "Blitz", "Kestrel", "Mara", "Rook", "Zed", "Juno", "Pike", "Orla", "Vex", "Sol", "Tamsin"};
  std::vector<Rider> riders;
  for (int i = 0; i < 12; ++i) {
    riders.push_back(seed.login("browser-rider-" + std::to_string(i)));
    // Avatars go round from 1 to 8, and exp grows with the square of the position: 400 for Nova,
    // 1600 for Blitz, 57600 for Tamsin.
    seed.name(riders.back(), names[i], 1 + i % 8, 400 * (i + 1) * (i + 1));
  }
  Rider evil = seed.login("browser-evil");
  seed.name(evil, kEvilName, 2, 900);
  int eventId = 1;
  for (int day = 0; day < 10; ++day) {
    for (int i = 0; i < 12; ++i) {
      // Each rider rests every third day, in turn: Nova on days 0, 3, 6 and 9, Blitz on days 2, 5
      // and 8.
      if ((i + day) % 3 == 0) continue;
      Rider& r = riders[static_cast<size_t>(i)];
      seed.relogin(r);
      // Scores run from 600 to 600 + 16 * 90 = 2040, below the 2900 of the flagged race, which the
      // check of the cleared board relies on.
      seed.race(r, 600 + ((i * 7 + day * 13) % 17) * 90);
      // Picks riders 1, 5 and 9, and must repeat the score formula of the line above so that the
      // verified score is the one reported.
      if (i % 4 == 1) seed.verified(r, 600 + ((i * 7 + day * 13) % 17) * 90);
      seed.book(r, 51, 40 + 10 * ((i + day) % 5));
      if ((i + day) % 4 == 0) seed.book(r, 112, -30);
      if (i == 0) {
        // Nova's first batch is on day 1 with 8 events, ids 1 to 8, so the batch on day 2 starts
        // at id 9.
        seed.events(r, 6 + day * 2, eventId);
        eventId += 6 + day * 2;
      }
    }
    if (day == 8) {
      seed.relogin(evil);
      seed.race(evil, 2000);
      seed.race(evil, 2900, 40000);  // 40 km in two minutes: flagged
      seed.book(evil, 51, 80);
    }
    server.clock().advance(86400);
  }
  // The loop leaves the clock a day after the last day of play. This sets it back to one hour into
  // that last day.
  server.clock().set(kTestEpoch + 3600);

  HeadlessChromium b(exe, 1280, 900);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  const std::string playerPage = base + "/admin/player?uid=" + std::to_string(evil.uid);

  // Without a session the page asks for the token; logging in returns to it.
  b.navigate(playerPage);
  // The player page was asked for, but the login page is what opens.
  EXPECT_EQ(b.evaluate("document.title"), "Log in · Velquora console");
  Save(b, "console-1-login.png");
  // Waiting for the load matters, since the checks below must read the page that follows the login
  // and not the form.
  b.runAndWaitForLoad(std::string("document.getElementById('name').value = 'Test Operator';"
                                  "document.getElementById('token').value = '") +
                      kToken + "'; document.querySelector('form').submit();");
  EXPECT_EQ(b.evaluate("location.href"), playerPage) << b.evaluate("document.body.innerText").dump();
  EXPECT_EQ(b.evaluate("document.querySelector('h1').textContent"), std::string(kEvilName) + " #" + std::to_string(evil.uid));
  EXPECT_EQ(b.evaluate("document.querySelectorAll('script').length"), 0) << "the nickname stays text";
  EXPECT_EQ(b.evaluate("document.querySelector('header form span').textContent"), "Test Operator");
  EXPECT_EQ(b.evaluate("document.cookie"), "") << "the session cookie is HTTP-only";
  Save(b, "console-2-player.png");

  b.navigate(base + "/admin/boards?l=9901&day=30");
  EXPECT_EQ(b.evaluate("document.querySelectorAll('tr.flagged').length"), 1);
  EXPECT_EQ(b.evaluate("document.querySelector('tr.flagged td:nth-child(2) a').textContent"), kEvilName);
  EXPECT_EQ(b.evaluate("document.querySelectorAll('.badge.good').length"), 3) << "Blitz, Zed and Vex were re-ridden";
  Save(b, "console-3-board.png");

  // The page's own form, posted by the browser with its Origin and Sec-Fetch-Site, passes the checks.
  b.runAndWaitForLoad("document.querySelector('tr.flagged button.small:not(.danger)').click()");
  EXPECT_EQ(b.evaluate("location.pathname + location.search"), "/admin/boards?l=9901&day=30");
  EXPECT_EQ(b.evaluate("document.querySelectorAll('tr.flagged').length"), 0);
  // Index 1 passes over the table's first row. With the flag gone, the score of 2900 counts again
  // and beats the riders' 2040 at most.
  EXPECT_EQ(b.evaluate("document.querySelectorAll('table tr')[1].querySelector('td:nth-child(2) a').textContent"),
            kEvilName)
      << "the cleared race now leads the board";
  Save(b, "console-4-board-cleared.png");

  b.navigate(base + "/admin/activity?days=30");
  nlohmann::json drawn;
  // The charts are drawn by script and may come after the page load, so the mark on the root
  // element is polled up to 50 times, 100 ms apart. The inner check saves the pause once the mark
  // is there.
  for (int i = 0; i < 50 && drawn != "5"; ++i) {
    drawn = b.evaluate("document.documentElement.getAttribute('data-charts-drawn')");
    if (drawn != "5") std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(drawn, "5") << "Chart.js drew the five charts";
  Save(b, "console-5-activity.png");

  b.navigate(base + "/admin/health");
  Save(b, "console-6-health.png");
  b.navigate(base + "/admin");
  EXPECT_EQ(b.evaluate("document.querySelectorAll('table')[1].innerText.includes('clear_flag')"), true)
      << "the decision is in the audit trail";
  Save(b, "console-7-overview.png");
  // Checked last, after the player page and the boards have shown the nickname.
  EXPECT_EQ(b.eventsSeen("Page.javascriptDialogOpening"), 0) << "no script of a player's ran";
}

}  // namespace
}  // namespace vq::server::testing
