// The kill drill: runs the game in a child process on a data directory of its own and kills it with
// SIGKILL at random moments and right after chosen log lines, many times over; after every kill it
// checks the database (LedgerAudit.h) and that the game starts again on what the kill left.
//   velquora_kill_drill --game build/src/velquora [--kills 1000] [--jobs 4] [--seed N] [--work DIR]
// Exits non-zero on any mismatch, failed restart or run that ended badly; the work folder is then kept.
#include <signal.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>
#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "ChildGame.h"
#include "DrillScenarios.h"
#include "LedgerAudit.h"

namespace vq::drill {
namespace {

namespace fs = std::filesystem;
using Clock = ChildGame::Clock;
using std::chrono::milliseconds;

constexpr int64_t kGemFloor = 5000;   // below this the drill tops the gems up, so revives keep coming
constexpr int64_t kGemTopUp = 50000;

struct Tally {
  int kills = 0, atRandom = 0, afterLine = 0, endedAlone = 0, badEnds = 0, mismatches = 0, failedRestarts = 0;
  int64_t ledgerRows = 0, runDebits = 0, runCredits = 0, finishedRaces = 0;
  std::map<std::string, int> byLine, byScenario;
  std::vector<std::string> details;

  void Add(const Tally& o) {
    kills += o.kills, atRandom += o.atRandom, afterLine += o.afterLine, endedAlone += o.endedAlone;
    badEnds += o.badEnds, mismatches += o.mismatches, failedRestarts += o.failedRestarts;
    ledgerRows += o.ledgerRows, runDebits += o.runDebits, runCredits += o.runCredits;
    finishedRaces += o.finishedRaces;
    for (auto& [k, v] : o.byLine) byLine[k] += v;
    for (auto& [k, v] : o.byScenario) byScenario[k] += v;
    details.insert(details.end(), o.details.begin(), o.details.end());
  }
  bool Clean() const { return mismatches == 0 && failedRestarts == 0 && badEnds == 0; }
};

struct Lane {
  std::string game, data;
  int quota = 0;
  uint32_t seed = 0;
};

std::string DbOf(const Lane& l) { return l.data + "/velquora"; }

std::vector<std::string> WithData(const Lane& l, std::vector<std::string> args) {
  args.insert(args.begin(), {"--headless", "--data-dir", l.data});
  return args;
}

// Starts the game on what the last kill left: it must open the database for saving, write a race row and
// end cleanly (the lock of the killed game gone with it).
std::string RestartProblem(const Lane& l, std::mt19937& rng) {
  ChildGame g;
  if (!g.Start(l.game, WithData(l, RestartArgs(rng)))) return "the game could not be started";
  if (g.ReadUntil(Clock::now() + milliseconds(60000), {}) != ChildGame::Stop::Ended) {
    g.Kill();
    g.Wait();
    return "the restarted game did not end within a minute:\n" + g.Tail();
  }
  const int st = g.Wait();
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return "the restarted game ended with status " + std::to_string(st) + ":\n" + g.Tail();
  if (g.Saw("cannot be used") || g.Saw("without saving")) return "the restarted game could not use the database:\n" + g.Tail();
  if (!g.Saw("DataLevelsTry.Insert newId")) return "the restarted game wrote no race row:\n" + g.Tail();
  return "";
}

Baseline StartOf(const Lane& l) {
  SQLite::Database db(DbOf(l), SQLite::OPEN_READWRITE);
  auto v = [&](const char* sql) { return db.execAndGet(sql).getInt64(); };
  return {v("SELECT val FROM t_player WHERE name='coin'") - v("SELECT COALESCE(SUM(delta),0) FROM t_booking WHERE type=2"),
          v("SELECT val FROM t_player WHERE name='gem'") - v("SELECT COALESCE(SUM(delta),0) FROM t_booking WHERE type=1")};
}

void TopUpGems(const Lane& l, Baseline& start) {
  SQLite::Database db(DbOf(l), SQLite::OPEN_READWRITE);
  if (db.execAndGet("SELECT val FROM t_player WHERE name='gem'").getInt64() >= kGemFloor) return;
  db.exec("UPDATE t_player SET val = val + " + std::to_string(kGemTopUp) + " WHERE name='gem'");
  start.gem += kGemTopUp;
}

const Scenario& PickScenario(std::mt19937& rng) {
  const auto& all = Scenarios();
  int total = 0;
  for (const Scenario& s : all) total += s.weight;
  int n = std::uniform_int_distribution<int>(0, total - 1)(rng);
  for (const Scenario& s : all) {
    if (n < s.weight) return s;
    n -= s.weight;
  }
  return all.front();
}

void RunLane(const Lane& l, Tally& t) {
  std::mt19937 rng(l.seed);
  fs::create_directories(l.data);
  if (const std::string p = RestartProblem(l, rng); !p.empty()) {
    ++t.failedRestarts;
    t.details.push_back("first start: " + p);
    return;
  }
  Baseline start = StartOf(l);
  for (int runs = 0; t.kills < l.quota && runs < l.quota * 4; ++runs) {
    const Scenario& sc = PickScenario(rng);
    if (sc.needsGems) TopUpGems(l, start);
    const Marks marks = MarksOf(DbOf(l));
    const std::vector<std::string> args = WithData(l, sc.args(rng));
    ChildGame g;
    if (!g.Start(l.game, args)) {
      t.details.push_back("the game could not be started");
      ++t.badEnds;
      return;
    }
    const bool afterLine = rng() % 2 == 0;
    std::string line;
    const auto began = Clock::now();
    ChildGame::Stop stop;
    if (afterLine) {
      line = sc.killLines[std::uniform_int_distribution<size_t>(0, sc.killLines.size() - 1)(rng)];
      stop = g.ReadUntil(began + milliseconds(sc.typicalMs * 6), {line});
      // Right after the line, or a hair later, so both the step that logged and the next are hit.
      if (stop == ChildGame::Stop::Matched && rng() % 2) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
    } else {
      stop = g.ReadUntil(began + milliseconds(std::uniform_int_distribution<int>(0, sc.typicalMs * 6 / 5)(rng)), {});
    }
    if (stop != ChildGame::Stop::Ended) g.Kill();
    const int st = g.Wait();
    std::string what = sc.name + (afterLine ? " after \"" + line + "\"" : " at a random moment");
    if (WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) {
      ++t.kills;
      ++t.byScenario[sc.name];
      if (afterLine && stop == ChildGame::Stop::Matched) {
        ++t.afterLine;
        ++t.byLine[line];
      } else {
        ++t.atRandom;
      }
    } else {
      ++t.endedAlone;
      what += ", ended by itself";
      if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
        ++t.badEnds;
        t.details.push_back(what + " with status " + std::to_string(st) + ":\n" + g.Tail());
      }
    }
    const Audit a = AuditAfterRun(DbOf(l), start, marks);
    t.ledgerRows = a.rows;
    t.runDebits += a.runDebits;
    t.runCredits += a.runCredits;
    t.finishedRaces += a.runFinished;
    if (!a.problems.empty()) {
      ++t.mismatches;
      std::string d = what + ": ";
      for (const std::string& p : a.problems) d += "\n  " + p;
      t.details.push_back(d);
    }
    if (const std::string p = RestartProblem(l, rng); !p.empty()) {
      ++t.failedRestarts;
      t.details.push_back(what + ": " + p);
    }
  }
}

void Report(const Tally& t, int quota, double seconds) {
  std::printf("kill drill: %d kills (%d at random moments, %d right after a log line), %d mismatches, %d failed restarts\n",
              t.kills, t.atRandom, t.afterLine, t.mismatches, t.failedRestarts);
  std::printf("  runs that ended by themselves before their kill: %d (%d badly)\n", t.endedAlone, t.badEnds);
  for (const auto& [k, v] : t.byScenario) std::printf("  scenario %-14s %d kills\n", k.c_str(), v);
  for (const auto& [k, v] : t.byLine) std::printf("  after \"%s\": %d\n", k.c_str(), v);
  std::printf("  killed runs booked %lld debits and %lld credits; %lld races were recorded as ended; %lld ledger rows "
              "checked at the end; %.0f s\n",
              static_cast<long long>(t.runDebits), static_cast<long long>(t.runCredits),
              static_cast<long long>(t.finishedRaces), static_cast<long long>(t.ledgerRows), seconds);
  for (size_t i = 0; i < t.details.size() && i < 20; ++i) std::printf("- %s\n", t.details[i].c_str());
  if (t.kills < quota) std::printf("only %d of %d kills landed: the runs ended before their kill\n", t.kills, quota);
}

}  // namespace
}  // namespace vq::drill

int main(int argc, char** argv) {
  using namespace vq::drill;
  std::string game, work;
  int kills = 1000, jobs = 4;
  uint32_t seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
  bool keep = false;
  CLI::App cli{"Kills the game at random moments and checks what it left"};
  cli.add_option("--game", game, "The game executable")->required()->check(CLI::ExistingFile);
  cli.add_option("--kills", kills, "Kills in all")->check(CLI::Range(1, 1000000));
  cli.add_option("--jobs", jobs, "Games killed side by side, each on its own data directory")->check(CLI::Range(1, 64));
  cli.add_option("--seed", seed, "Seed of the drill's choices (default: the clock)");
  cli.add_option("--work", work, "Folder for the data directories (default: a new temporary one)");
  cli.add_flag("--keep", keep, "Keep the work folder after a clean drill");
  CLI11_PARSE(cli, argc, argv);
  if (work.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "velquora-kill-drill-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    work = tmpl;
  }
  std::printf("kill drill: %d kills in %d lanes, seed %u, work folder %s\n", kills, jobs, seed, work.c_str());
  std::fflush(stdout);
  const auto began = Clock::now();
  std::vector<Tally> tallies(static_cast<size_t>(jobs));
  std::vector<std::thread> lanes;
  for (int j = 0; j < jobs; ++j) {
    Lane l{game, work + "/lane-" + std::to_string(j), kills / jobs + (j < kills % jobs ? 1 : 0), seed + static_cast<uint32_t>(j) * 7919u};
    lanes.emplace_back([l, &tallies, j] { RunLane(l, tallies[static_cast<size_t>(j)]); });
  }
  for (std::thread& t : lanes) t.join();
  Tally all;
  for (const Tally& t : tallies) all.Add(t);
  Report(all, kills, std::chrono::duration<double>(Clock::now() - began).count());
  const bool ok = all.Clean() && all.kills >= kills;
  if (ok && !keep) {
    std::error_code ec;
    fs::remove_all(work, ec);
  } else if (!ok) {
    std::printf("kept %s for a look\n", work.c_str());
  }
  return ok ? 0 : 1;
}
