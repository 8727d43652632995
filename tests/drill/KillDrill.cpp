// The kill drill: runs the game in a child process on a data directory of its own and kills it with
// SIGKILL at random moments and right after chosen log lines, many times over; after every kill it
// checks the database (LedgerAudit.h) and that the game starts again on what the kill left. With a
// server, games upload to a real velquora-server on 127.0.0.1 and the drill also checks what reached it
// (UploadAudit.h), and every so often lets the game drain its backlog and checks that every row is there once.
//   velquora_kill_drill --game build/src/velquora [--server build/server/velquora-server] [--kills 1000]
//                       [--jobs 4] [--seed N] [--work DIR]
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
#include <optional>
#include <random>
#include <thread>

#include "ChildGame.h"
#include "DrillScenarios.h"
#include "DrillServer.h"
#include "LedgerAudit.h"
#include "UploadAudit.h"

namespace vq::drill {
namespace {

namespace fs = std::filesystem;
using Clock = ChildGame::Clock;
using std::chrono::milliseconds;

constexpr int64_t kGemFloor = 5000;   // below this the drill tops the gems up, so revives keep coming
constexpr int64_t kGemTopUp = 50000;
constexpr int kDrainEvery = 40;      // kills of a lane between two drains of its backlog
constexpr int kDrainRuns = 8;        // runs a drain may take before a row still not sent is a mismatch

struct Tally {
  int kills = 0, atRandom = 0, afterLine = 0, endedAlone = 0, badEnds = 0, mismatches = 0, failedRestarts = 0;
  int64_t ledgerRows = 0, runDebits = 0, runCredits = 0, finishedRaces = 0;
  int drains = 0;
  UploadFigures uploads;
  std::map<std::string, int> byLine, byScenario;
  std::vector<std::string> details;

  void Add(const Tally& o) {
    kills += o.kills, atRandom += o.atRandom, afterLine += o.afterLine, endedAlone += o.endedAlone;
    badEnds += o.badEnds, mismatches += o.mismatches, failedRestarts += o.failedRestarts;
    ledgerRows += o.ledgerRows, runDebits += o.runDebits, runCredits += o.runCredits;
    finishedRaces += o.finishedRaces;
    drains += o.drains;
    uploads.rowsOnServer += o.uploads.rowsOnServer, uploads.racesOnServer += o.uploads.racesOnServer;
    uploads.rowsWritten += o.uploads.rowsWritten, uploads.racesEnded += o.uploads.racesEnded;
    uploads.markedNotDeleted += o.uploads.markedNotDeleted;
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
  const DrillServer* server = nullptr;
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

// Booked as a credit of its own, so the ledger still leads row by row to the balance stored (a top-up
// beside the ledger would break that chain once other rows are in). The row joins the history at once: an
// upload in the very next run may send and delete it before any audit has read the file.
void TopUpGems(const Lane& l, History& h) {
  SQLite::Database db(DbOf(l), SQLite::OPEN_READWRITE);
  const int64_t gems = db.execAndGet("SELECT val FROM t_player WHERE name='gem'").getInt64();
  if (gems >= kGemFloor) return;
  SQLite::Transaction tx(db);
  SQLite::Statement q(db, "INSERT INTO t_booking (event, type, delta, result, version, note) VALUES (41, 1, ?, ?, 'drill', 'drill top-up')");
  q.bind(1, kGemTopUp);
  q.bind(2, gems + kGemTopUp);
  q.exec();
  const int64_t id = db.getLastInsertRowid();
  db.exec("UPDATE t_player SET val = val + " + std::to_string(kGemTopUp) + " WHERE name='gem'");
  tx.commit();
  h.rows.emplace(id, LedgerRow{id, 41, 1, kGemTopUp, gems + kGemTopUp, "drill top-up"});
}

// Scenarios that upload are drawn only when the drill runs a server.
const Scenario& PickScenario(std::mt19937& rng, bool server) {
  const auto& all = Scenarios();
  int total = 0;
  for (const Scenario& s : all) total += server || !s.server ? s.weight : 0;
  int n = std::uniform_int_distribution<int>(0, total - 1)(rng);
  for (const Scenario& s : all) {
    if (!server && s.server) continue;
    if (n < s.weight) return s;
    n -= s.weight;
  }
  return all.front();
}

void Note(Tally& t, const std::string& what, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  ++t.mismatches;
  std::string d = what + ": ";
  for (const std::string& p : problems) d += "\n  " + p;
  t.details.push_back(d);
}

// Lets the game send its backlog (runs with the backend up, each left to end by itself) and then checks
// that every row the lane ever wrote is on the server once.
void Drain(const Lane& l, std::mt19937& rng, UploadAudit& ua, History& h, Tally& t) {
  ++t.drains;
  for (int run = 0; run < kDrainRuns; ++run) {
    std::vector<std::string> args = WithData(l, DrainArgs(rng));
    args.insert(args.end(), {"--backend", l.server->base()});
    ChildGame g;
    if (!g.Start(l.game, args) || g.ReadUntil(Clock::now() + milliseconds(120000), {}) != ChildGame::Stop::Ended) {
      t.details.push_back("a drain run did not end within two minutes:\n" + g.Tail());
      ++t.badEnds;
      return;
    }
    const int st = g.Wait();
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
      t.details.push_back("a drain run ended with status " + std::to_string(st) + ":\n" + g.Tail());
      ++t.badEnds;
      return;
    }
    ua.Refresh(h);
    if (ua.Due() == 0) break;
  }
  Note(t, "after the drain", ua.Drained(h, t.uploads));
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
  History history;
  std::optional<UploadAudit> uploads;
  if (l.server) uploads.emplace(*l.server, l.data);
  for (int runs = 0, nextDrain = kDrainEvery, printed = 0; t.kills < l.quota && runs < l.quota * 4; ++runs) {
    const Scenario& sc = PickScenario(rng, l.server != nullptr);
    if (sc.needsGems) TopUpGems(l, history);
    if (sc.server && rng() % 4 == 0) UploadAudit::AgeBacklog(DbOf(l));
    const Marks marks = MarksOf(DbOf(l));
    std::vector<std::string> args = WithData(l, sc.args(rng));
    if (sc.server) args.insert(args.end(), {"--backend", l.server->base()});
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
    if (uploads) uploads->Refresh(history);
    const Audit a = AuditAfterRun(DbOf(l), start, marks, &history);
    const std::vector<std::string> uploadProblems = uploads ? uploads->AfterKill(history, t.uploads) : std::vector<std::string>{};
    t.ledgerRows = a.rows;
    t.runDebits += a.runDebits;
    t.runCredits += a.runCredits;
    t.finishedRaces += a.runFinished;
    std::vector<std::string> problems = a.problems;
    problems.insert(problems.end(), uploadProblems.begin(), uploadProblems.end());
    Note(t, what, problems);
    if (const std::string p = RestartProblem(l, rng); !p.empty()) {
      ++t.failedRestarts;
      t.details.push_back(what + ": " + p);
    }
    if (t.kills >= printed + 100) {
      printed = t.kills;
      std::printf("  %s: %d kills, %d mismatches, %d failed restarts\n", fs::path(l.data).filename().c_str(), t.kills,
                  t.mismatches, t.failedRestarts);
      std::fflush(stdout);
    }
    if (uploads && (t.kills >= nextDrain || t.kills >= l.quota)) {
      Drain(l, rng, *uploads, history, t);
      nextDrain = t.kills + kDrainEvery;
    }
  }
}

void Report(const Tally& t, int quota, double seconds) {
  std::printf("kill drill: %d kills (%d at random moments, %d right after a log line), %d mismatches, %d failed restarts\n",
              t.kills, t.atRandom, t.afterLine, t.mismatches, t.failedRestarts);
  std::printf("  runs that ended by themselves before their kill: %d (%d badly)\n", t.endedAlone, t.badEnds);
  for (const auto& [k, v] : t.byScenario) std::printf("  scenario %-14s %d kills\n", k.c_str(), v);
  if (t.drains > 0)
    std::printf("  uploads: %d drains; at the last drain of each lane %lld of %lld ledger rows and %lld of %lld races were on "
                "the server exactly once; %lld kills left a row marked as sent and not yet deleted\n",
                t.drains, static_cast<long long>(t.uploads.rowsOnServer), static_cast<long long>(t.uploads.rowsWritten),
                static_cast<long long>(t.uploads.racesOnServer), static_cast<long long>(t.uploads.racesEnded),
                static_cast<long long>(t.uploads.markedNotDeleted));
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
  std::string game, server, work;
  int kills = 1000, jobs = 4;
  uint32_t seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
  bool keep = false;
  CLI::App cli{"Kills the game at random moments and checks what it left"};
  cli.add_option("--game", game, "The game executable")->required()->check(CLI::ExistingFile);
  cli.add_option("--server", server, "velquora-server: the games upload to it and the drill checks what arrives")
      ->check(CLI::ExistingFile);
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
  DrillServer backend;
  if (!server.empty()) {
    std::string error;
    fs::create_directories(work + "/server");
    if (!backend.Start(server, work + "/server", error)) {
      std::printf("kill drill: %s\n", error.c_str());
      return 1;
    }
    std::printf("kill drill: uploading to %s\n", backend.base().c_str());
    std::fflush(stdout);
  }
  const auto began = Clock::now();
  std::vector<Tally> tallies(static_cast<size_t>(jobs));
  std::vector<std::thread> lanes;
  for (int j = 0; j < jobs; ++j) {
    Lane l{game, work + "/lane-" + std::to_string(j), kills / jobs + (j < kills % jobs ? 1 : 0),
           seed + static_cast<uint32_t>(j) * 7919u, server.empty() ? nullptr : &backend};
    lanes.emplace_back([l, &tallies, j] { RunLane(l, tallies[static_cast<size_t>(j)]); });
  }
  for (std::thread& t : lanes) t.join();
  Tally all;
  for (const Tally& t : tallies) all.Add(t);
  if (!server.empty() && backend.Stop() != 0) {
    ++all.badEnds;
    all.details.push_back("velquora-server did not stop cleanly");
  }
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
