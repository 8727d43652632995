// How fast the operator console's pages come up on a store of 100,000 players and 1,000,000 ledger
// rows, on SQLite and on PostgreSQL: the time from sending the request until the whole page has
// arrived (the server renders it in one piece, so a browser can paint once it has it), median of the
// runs; and, when chromium is installed, the browser's own first contentful paint of each page. Also
// the first start with the console on, which builds the console's indexes on the full tables.
//
//   console_bench [--players N] [--ledger N] [--runs N] [--store sqlite|postgresql|all] [--browser 0|1]
#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <pqxx/pqxx>
#include <string>
#include <vector>

#include "ConsoleSeed.h"
#include "admin/ConsoleStore.h"
#include "domain/Clock.h"
#include "store/OpenStore.h"
#include "store/SqliteStore.h"
#include "support/HeadlessChromium.h"
#include "support/PgCluster.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

using namespace vq::server;
using namespace vq::server::testing;
using namespace vq::server::bench;
using Steady = std::chrono::steady_clock;

namespace {

constexpr const char* kToken = "bench-operator-token-0123456789abcdef";

struct Settings {
  SeedPlan plan;
  int runs = 7;
  std::string stores = "all";
  bool browser = true;
};

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

double Seconds(Steady::time_point since) { return std::chrono::duration<double>(Steady::now() - since).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct PageCase {
  std::string name;
  std::string target;
  bool cold = false;  // the activity page with its stored days dropped before every run
};

struct Timing {
  double medianMs = 0;
  double maxMs = 0;
  size_t bytes = 0;
  int status = 0;
};

Timing FetchTimes(int port, const std::string& target, int runs, const std::function<void()>& before = {}) {
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(120, 0);
  const httplib::Headers auth = {{"Authorization", std::string("Bearer ") + kToken}};
  std::vector<double> ms;
  Timing t;
  for (int i = 0; i < runs; ++i) {
    if (before) before();
    const auto t0 = Steady::now();
    const auto r = c.Get(target, auth);
    ms.push_back(Seconds(t0) * 1000);
    t.status = r ? r->status : 0;
    t.bytes = r ? r->body.size() : 0;
  }
  t.medianMs = Median(ms);
  t.maxMs = *std::max_element(ms.begin(), ms.end());
  return t;
}

// The browser's first contentful paint of the page, median of the runs; none without chromium.
std::optional<double> PaintTimes(HeadlessChromium* browser, int port, const std::string& target, int runs,
                                 const std::function<void()>& before = {}) {
  if (!browser) return std::nullopt;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    if (before) before();
    browser->navigate("http://127.0.0.1:" + std::to_string(port) + target);
    // The paint may come after the load event; wait for it (the entry is kept, so a late observer sees it).
    const auto v = browser->evaluate(
        "new Promise(done => { new PerformanceObserver(list => { const p = list.getEntriesByName("
        "'first-contentful-paint')[0]; if (p) done(p.startTime); }).observe({type: 'paint', buffered: true});"
        " setTimeout(() => done(-1), 5000); })");
    if (v.is_number() && v.get<double>() >= 0) ms.push_back(v.get<double>());
  }
  if (ms.empty()) return std::nullopt;
  return Median(ms);
}

void RunStore(const std::string& kind, const Settings& st) {
  TempDir dir("vq-console-bench");
  std::unique_ptr<PgCluster> pg;
  std::string url;
  if (kind == "postgresql") {
    if (PgCluster::FindBinDir().empty()) {
      std::printf("%-10s skipped: PostgreSQL is not installed\n", kind.c_str());
      return;
    }
    pg = std::make_unique<PgCluster>(true);
    url = pg->createDatabase();
  }
  SeedPlan plan = st.plan;
  plan.now = SystemClock().now();
  const auto seedStart = Steady::now();
  OpenStore(url, dir.path());  // the server's tables, empty
  int64_t rows = 0;
  {
    auto sink = url.empty() ? SqliteSink(dir.file(kSqliteFileName)) : PostgresSink(url);
    rows = SeedTables(plan, *sink);
  }
  if (!url.empty()) {
    pqxx::connection c(url);
    pqxx::nontransaction t(c);
    for (const char* table : {"players", "devices", "bookings", "levels", "flags", "analytics"})
      t.exec(std::string("SELECT setval(pg_get_serial_sequence('") + table + "', '" +
             (std::string(table) == "players" ? "uid" : "id") + "'), (SELECT MAX(" +
             (std::string(table) == "players" ? "uid" : "id") + ") FROM " + table + "))");
    // What autovacuum does soon after a bulk load of inserts: statistics for the planner and the visibility
    // map that lets the time indexes answer alone.
    t.exec("VACUUM ANALYZE");
  }
  std::printf("%-10s seeded %lld rows (%d players, %d ledger rows, %d of them one player's) in %.1f s\n", kind.c_str(),
              static_cast<long long>(rows), plan.players, plan.ledgerRows, plan.whaleRows, Seconds(seedStart));

  const std::string config = dir.file("config.json");
  std::ofstream(config) << R"({"rate_limit_per_minute": 0, "threads": 8, "admin_token": ")" << kToken << R"("})";
  std::vector<std::string> args = {"--config", config, "--log-level", "warn"};
  if (url.empty())
    args.insert(args.end(), {"--data-dir", dir.path()});
  else
    args.insert(args.end(), {"--db", url});
  const auto startAt = Steady::now();
  auto server = std::make_unique<ServerProcess>(args);
  std::printf("%-10s first start with the console (its indexes built): %.1f s\n", kind.c_str(), Seconds(startAt));
  server.reset();
  const auto again = Steady::now();
  server = std::make_unique<ServerProcess>(args);
  std::printf("%-10s a later start: %.2f s\n", kind.c_str(), Seconds(again));
  const int port = server->port();

  // The stored days of the activity page, dropped for its cold runs.
  const std::function<void()> forgetDays = [&] {
    if (url.empty()) {
      SQLite::Database db(dir.file(kSqliteFileName), SQLite::OPEN_READWRITE, 10000);
      db.exec("DELETE FROM console_days; DELETE FROM console_day_events");
    } else {
      pqxx::connection c(url);
      pqxx::nontransaction t(c);
      t.exec("DELETE FROM console_days; DELETE FROM console_day_events");
    }
  };
  const std::string typical = std::to_string(plan.players / 2 + 1);
  const std::vector<PageCase> pages = {
      {"overview", "/admin"},
      {"search, many hits", "/admin/players?q=rider12"},
      {"search, one hit", "/admin/players?q=" + SeedName(plan.players - 1)},
      {"player", "/admin/player?uid=" + typical},
      {"player, 20k rows", "/admin/player?uid=1"},
      {"board, 1 day", "/admin/boards?l=9901&day=1"},
      {"board, 30 days", "/admin/boards?l=9901&day=30"},
      {"activity, cold", "/admin/activity?days=30", true},
      {"activity", "/admin/activity?days=30"},
      {"health", "/admin/health"},
      {"actions", "/admin/actions"},
  };

  std::unique_ptr<HeadlessChromium> browser;
  if (st.browser && !HeadlessChromium::Find().empty()) {
    browser = std::make_unique<HeadlessChromium>(HeadlessChromium::Find(), 1280, 900);
    browser->call("Network.enable");
    browser->call("Network.setExtraHTTPHeaders", {{"headers", {{"Authorization", std::string("Bearer ") + kToken}}}});
  }
  const std::string loadBefore = LoadAverage();
  for (const PageCase& page : pages) {
    const std::function<void()> before = page.cold ? forgetDays : std::function<void()>();
    const int runs = page.cold ? std::max(3, st.runs / 2) : st.runs;
    if (!page.cold) FetchTimes(port, page.target, 1);  // warm the caches once
    const Timing t = FetchTimes(port, page.target, runs, before);
    const auto paint = PaintTimes(browser.get(), port, page.target, page.cold ? 3 : 5, before);
    std::printf("%-10s %-18s %8.1f ms median, %8.1f ms max (%d runs, %6zu bytes, status %d)", kind.c_str(),
                page.name.c_str(), t.medianMs, t.maxMs, runs, t.bytes, t.status);
    if (paint)
      std::printf(" | first paint in chromium %7.1f ms\n", *paint);
    else
      std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("%-10s load average before %s, after %s\n", kind.c_str(), loadBefore.c_str(), LoadAverage().c_str());
  browser.reset();
  server->terminate();
}

}  // namespace

int main(int argc, char** argv) {
  Settings st;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    const std::string v = argv[i + 1];
    if (k == "--players") st.plan.players = std::stoi(v);
    else if (k == "--ledger") st.plan.ledgerRows = std::stoi(v);
    else if (k == "--runs") st.runs = std::stoi(v);
    else if (k == "--store") st.stores = v;
    else if (k == "--browser") st.browser = v != "0";
    else {
      std::fprintf(stderr, "unknown option %s\n", k.c_str());
      return 2;
    }
  }
  st.plan.whaleRows = std::min(st.plan.whaleRows, st.plan.ledgerRows / 2);
  std::printf("console pages on %d players, %d ledger rows; %d runs a page; load average at start %s\n",
              st.plan.players, st.plan.ledgerRows, st.runs, LoadAverage().c_str());
  for (const std::string kind : {"sqlite", "postgresql"})
    if (st.stores == "all" || st.stores == kind) RunStore(kind, st);
  return 0;
}
