#include "LedgerAudit.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>

namespace vq::drill {
namespace {

constexpr int GEM = 1;
constexpr int COIN = 2;
constexpr int LEVEL_TRY = 51;
constexpr int REVIVE_SINGLE = 61;
constexpr int BIKE_UNLOCK = 111;
constexpr int BIKE_UPGRADE = 112;
constexpr int COLOR_UNLOCK = 113;
constexpr int WHEEL_UNLOCK = 114;
constexpr int DECAL_UNLOCK = 115;
const char* const kUpgradeNames[] = {"ACCELERATOIN", "MAX_SPEED", "HANDLING", "BRAKE", "NITRO"};
const std::pair<const char*, int> kDecalPositions[] = {{"NULL", 0}, {"HEAD", 1}, {"FACE", 2}, {"EYE", 3}, {"NOSE", 4},
                                                       {"MOUSE", 5}, {"EAR", 6}, {"CHEST", 11}, {"HIP", 21},
                                                       {"LEG", 22}, {"TAIL", 23}};

using Row = LedgerRow;
using Attempt = AttemptRow;

/// The run's own rows and the race it started, for the rules to match against.
struct RunContext {
  std::optional<Attempt> attempt;
  std::vector<Row> rows;
};

using DebitRule = std::function<std::optional<std::string>(const Row&, const RunContext&, const std::vector<Row>& sameKind)>;

// A gem revive names its race's mode and the revive's number in the race ("9901_2"). Within the run the
// numbers go 1, 2, 3 without a gap or a repeat, each booked once for the race the run started.
std::optional<std::string> ReviveRule(const Row& r, const RunContext& run, const std::vector<Row>& earlier) {
  static const std::regex note("^(\\d+)_(\\d+)$");
  std::smatch m;
  if (!std::regex_match(r.note, m, note)) return "revive debit " + std::to_string(r.id) + " has the note '" + r.note + "'";
  const int64_t level = std::stoll(m[1]);
  const int64_t n = std::stoll(m[2]);
  if (r.type != GEM) return "revive debit " + std::to_string(r.id) + " is not in gems";
  if (!run.attempt) return "revive debit " + std::to_string(r.id) + " without a race";
  if (level != run.attempt->level) return "revive debit " + std::to_string(r.id) + " names another race's mode";
  if (n != static_cast<int64_t>(earlier.size()) + 1)
    return "revive debit " + std::to_string(r.id) + " is revive " + std::to_string(n) + " after " +
           std::to_string(earlier.size()) + " in its race";
  return std::nullopt;
}

/// A garage purchase: paid in its currency, noted as the ledger notes that kind. Where the thing bought is
/// stored is checked over the whole ledger (CheckPurchases), both ways.
DebitRule PurchaseRule(const char* what, int currency, const char* notePattern) {
  return [=](const Row& r, const RunContext&, const std::vector<Row>&) -> std::optional<std::string> {
    if (r.type != currency)
      return std::string(what) + " debit " + std::to_string(r.id) + " is not in " + (currency == GEM ? "gems" : "coins");
    if (!std::regex_match(r.note, std::regex(notePattern)))
      return std::string(what) + " debit " + std::to_string(r.id) + " has the note '" + r.note + "'";
    return std::nullopt;
  };
}

const std::map<int64_t, DebitRule> kDebitRules = {
    {REVIVE_SINGLE, ReviveRule},
    {BIKE_UNLOCK, PurchaseRule("bike", COIN, "^$")},
    {BIKE_UPGRADE, PurchaseRule("upgrade", COIN, "^type_(ACCELERATOIN|MAX_SPEED|HANDLING|BRAKE|NITRO)_lvl_[1-9]$")},
    {COLOR_UNLOCK, PurchaseRule("colour", GEM, "^[0-9]+$")},
    {WHEEL_UNLOCK, PurchaseRule("wheel colour", GEM, "^[0-9]+$")},
    {DECAL_UNLOCK, PurchaseRule("decal", GEM, "^[A-Z]+_[0-9]+$")},
};

/// Every garage debit has what it bought and everything bought beyond what each bike owns from the start
/// has its debit: owned bikes beyond the first, upgrade levels above 1 by attribute, and the colour,
/// wheel colour and decal ids in the owned lists beyond the first of each.
void CheckPurchases(SQLite::Database& db, const std::vector<Row>& all, Audit& a) {
  auto debits = [&](int event, const std::string& prefix) {
    int64_t n = 0;
    for (const Row& r : all) n += r.event == event && r.delta < 0 && r.note.rfind(prefix, 0) == 0;
    return n;
  };
  auto one = [&](const std::string& sql) { return db.execAndGet(sql).getInt64(); };
  // Ids after the first in a comma-joined list.
  const std::string extra = "COALESCE(SUM(LENGTH(ids) - LENGTH(REPLACE(ids, ',', ''))), 0)";
  auto expect = [&](const std::string& what, int64_t paid, int64_t owned) {
    if (paid != owned)
      a.problems.push_back(what + ": " + std::to_string(paid) + " debit(s) but " + std::to_string(owned) + " owned");
  };
  expect("bikes", debits(BIKE_UNLOCK, ""), one("SELECT COUNT(*) FROM t_bike") - 1);
  for (int t = 0; t < 5; ++t)
    expect(std::string("upgrades of ") + kUpgradeNames[t], debits(BIKE_UPGRADE, std::string("type_") + kUpgradeNames[t] + "_"),
           one("SELECT COALESCE(SUM(level - 1), 0) FROM t_bike_upgrade WHERE type=" + std::to_string(t + 1)));
  expect("colours", debits(COLOR_UNLOCK, ""), one("SELECT " + extra + " FROM t_bike_dress WHERE type=1"));
  expect("wheel colours", debits(WHEEL_UNLOCK, ""), one("SELECT " + extra + " FROM t_bike_dress WHERE type=2"));
  for (const auto& [name, code] : kDecalPositions)
    expect(std::string("decals at ") + name, debits(DECAL_UNLOCK, std::string(name) + "_"),
           one("SELECT " + extra + " FROM t_bike_dress WHERE type=3 AND type_2=" + std::to_string(code)));
}

std::vector<Row> LedgerRows(SQLite::Database& db, int64_t above) {
  std::vector<Row> rows;
  SQLite::Statement q(db, "SELECT id, event, type, delta, result, note FROM t_booking WHERE id > ? ORDER BY id");
  q.bind(1, above);
  while (q.executeStep())
    rows.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64(),
                    q.getColumn(3).getInt64(), q.getColumn(4).getInt64(), q.getColumn(5).getString()});
  return rows;
}

int64_t Stored(SQLite::Database& db, const char* name) {
  SQLite::Statement q(db, "SELECT val FROM t_player WHERE name=?");
  q.bind(1, name);
  return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

void CheckBalances(SQLite::Database& db, const Baseline& start, const std::vector<Row>& all, Audit& a) {
  for (const auto& [type, name, base] : {std::tuple{GEM, "gem", start.gem}, std::tuple{COIN, "coin", start.coin}}) {
    int64_t balance = base;
    for (const Row& r : all) {
      if (r.type != type) continue;
      if (r.result != balance + r.delta)
        a.problems.push_back(std::string(name) + " row " + std::to_string(r.id) + " leads from " +
                             std::to_string(balance) + " by " + std::to_string(r.delta) + " to " +
                             std::to_string(r.result));
      balance = r.result;
    }
    const int64_t stored = Stored(db, name);
    if (stored != balance)
      a.problems.push_back(std::string(name) + " balance " + std::to_string(stored) + " but start plus ledger is " +
                           std::to_string(balance));
    if (stored < 0) a.problems.push_back(std::string(name) + " balance below zero: " + std::to_string(stored));
  }
}

// The run's race: its row in the file, or once uploaded and deleted, the backend's copy.
std::optional<Attempt> RunAttempt(SQLite::Database& db, int64_t above, const History* history) {
  SQLite::Statement q(db,
                      "SELECT id, level, revive_num, revive_gem, coin, end_time_local <> '1970-01-01' FROM t_level_try "
                      "WHERE id > ? ORDER BY id");
  q.bind(1, above);
  std::vector<Attempt> found;
  while (q.executeStep())
    found.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64(),
                     q.getColumn(3).getInt64(), q.getColumn(4).getInt64(), q.getColumn(5).getInt() != 0, true});
  if (history)
    for (auto it = history->uploadedAttempts.upper_bound(above); it != history->uploadedAttempts.end(); ++it)
      if (std::none_of(found.begin(), found.end(), [&](const Attempt& f) { return f.id == it->first; }))
        found.push_back(it->second);
  if (found.empty()) return std::nullopt;
  Attempt a = found.front();
  if (found.size() > 1) a.id = -1;  // one run races once
  return a;
}

void CheckRun(SQLite::Database& db, const Marks& before, const History* history, Audit& a) {
  RunContext run;
  run.attempt = RunAttempt(db, before.attempt, history);
  run.rows = LedgerRows(db, before.booking);
  if (run.attempt && run.attempt->id < 0) a.problems.push_back("one run recorded two races");
  std::map<int64_t, std::vector<Row>> byEvent;
  int64_t revived = 0;
  for (const Row& r : run.rows) {
    if (r.delta >= 0) {
      ++a.runCredits;
      continue;
    }
    ++a.runDebits;
    auto rule = kDebitRules.find(r.event);
    if (rule == kDebitRules.end()) {
      a.problems.push_back("debit " + std::to_string(r.id) + " of event " + std::to_string(r.event) +
                           " that no rule accounts for");
    } else if (auto p = rule->second(r, run, byEvent[r.event])) {
      a.problems.push_back(*p);
    }
    if (r.event == REVIVE_SINGLE) revived -= r.delta;
    byEvent[r.event].push_back(r);
  }
  // A race recorded as ended was paid first, and its record says what its revives cost.
  if (run.attempt && run.attempt->finished) {
    a.runFinished = true;
    int64_t paid = 0, payments = 0;
    for (const Row& r : run.rows)
      if (r.event == LEVEL_TRY && r.type == COIN) paid += r.delta, ++payments;
    if (payments > 1 || (run.attempt->coinKnown && paid != run.attempt->coin))
      a.problems.push_back("race " + std::to_string(run.attempt->id) + " ended with " + std::to_string(run.attempt->coin) +
                           " coins but booked " + std::to_string(payments) + " payment(s) of " + std::to_string(paid));
    // Revives by ad count in the record too, so it holds at least the paid ones.
    if (run.attempt->reviveGem != revived || run.attempt->reviveNum < static_cast<int64_t>(byEvent[REVIVE_SINGLE].size()))
      a.problems.push_back("race " + std::to_string(run.attempt->id) + " records " + std::to_string(run.attempt->reviveNum) +
                           " revive(s) for " + std::to_string(run.attempt->reviveGem) + " gems but booked " +
                           std::to_string(byEvent[REVIVE_SINGLE].size()) + " for " + std::to_string(revived));
  }
}

// The file's rows join the history; a row the history holds must not have changed, and the balances are
// then followed over the history (the file's rows and those deleted after their upload).
std::vector<Row> WithHistory(const std::vector<Row>& file, History& h, Audit& a) {
  for (const Row& r : file) {
    auto [it, added] = h.rows.emplace(r.id, r);
    if (!added && !(it->second == r))
      a.problems.push_back("ledger row " + std::to_string(r.id) + " changed since it was written (" + it->second.note +
                           " " + std::to_string(it->second.delta) + " -> " + r.note + " " + std::to_string(r.delta) + ")");
  }
  std::vector<Row> all;
  for (const auto& [id, r] : h.rows) all.push_back(r);
  return all;
}

}  // namespace

Marks MarksOf(const std::string& dbPath) {
  SQLite::Database db(dbPath, SQLite::OPEN_READWRITE);
  // The highest id ever given, also when the rows that had it were deleted after their upload.
  auto highest = [&](const std::string& table) {
    return db.execAndGet("SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = '" + table +
                         "'), 0), COALESCE((SELECT MAX(id) FROM " + table + "), 0))").getInt64();
  };
  return {highest("t_booking"), highest("t_level_try")};
}

Audit AuditAfterRun(const std::string& dbPath, const Baseline& start, const Marks& before, History* history) {
  Audit a;
  try {
    // Opened as the next start of the game opens it, so a write-ahead log left by the kill is taken in.
    SQLite::Database db(dbPath, SQLite::OPEN_READWRITE);
    const std::string check = db.execAndGet("PRAGMA integrity_check").getString();
    if (check != "ok") {
      a.problems.push_back("integrity_check: " + check);
      return a;
    }
    const std::vector<Row> file = LedgerRows(db, 0);
    const std::vector<Row> all = history ? WithHistory(file, *history, a) : file;
    a.rows = static_cast<int64_t>(all.size());
    CheckBalances(db, start, all, a);
    CheckPurchases(db, all, a);
    CheckRun(db, before, history, a);
  } catch (const std::exception& e) {
    a.problems.push_back(std::string("the database cannot be read: ") + e.what());
  }
  return a;
}

}  // namespace vq::drill
