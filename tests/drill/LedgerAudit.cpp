#include "LedgerAudit.h"

#include <SQLiteCpp/SQLiteCpp.h>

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

struct Row {
  int64_t id, event, type, delta, result;
  std::string note;
};

struct Attempt {
  int64_t id = 0, level = 0, reviveNum = 0, reviveGem = 0, coin = 0;
  bool finished = false;
};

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

const std::map<int64_t, DebitRule> kDebitRules = {
    {REVIVE_SINGLE, ReviveRule},
};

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

std::optional<Attempt> RunAttempt(SQLite::Database& db, int64_t above) {
  SQLite::Statement q(db,
                      "SELECT id, level, revive_num, revive_gem, coin, end_time_local <> '1970-01-01' FROM t_level_try "
                      "WHERE id > ? ORDER BY id");
  q.bind(1, above);
  if (!q.executeStep()) return std::nullopt;
  Attempt a{q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64(),
            q.getColumn(3).getInt64(), q.getColumn(4).getInt64(), q.getColumn(5).getInt() != 0};
  if (q.executeStep()) a.id = -1;  // one run races once
  return a;
}

void CheckRun(SQLite::Database& db, const Marks& before, Audit& a) {
  RunContext run;
  run.attempt = RunAttempt(db, before.attempt);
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
    if (payments > 1 || paid != run.attempt->coin)
      a.problems.push_back("race " + std::to_string(run.attempt->id) + " ended with " + std::to_string(run.attempt->coin) +
                           " coins but booked " + std::to_string(payments) + " payment(s) of " + std::to_string(paid));
    // Revives by ad count in the record too, so it holds at least the paid ones.
    if (run.attempt->reviveGem != revived || run.attempt->reviveNum < static_cast<int64_t>(byEvent[REVIVE_SINGLE].size()))
      a.problems.push_back("race " + std::to_string(run.attempt->id) + " records " + std::to_string(run.attempt->reviveNum) +
                           " revive(s) for " + std::to_string(run.attempt->reviveGem) + " gems but booked " +
                           std::to_string(byEvent[REVIVE_SINGLE].size()) + " for " + std::to_string(revived));
  }
}

}  // namespace

Marks MarksOf(const std::string& dbPath) {
  SQLite::Database db(dbPath, SQLite::OPEN_READWRITE);
  return {db.execAndGet("SELECT COALESCE(MAX(id), 0) FROM t_booking").getInt64(),
          db.execAndGet("SELECT COALESCE(MAX(id), 0) FROM t_level_try").getInt64()};
}

Audit AuditAfterRun(const std::string& dbPath, const Baseline& start, const Marks& before) {
  Audit a;
  try {
    // Opened as the next start of the game opens it, so a write-ahead log left by the kill is taken in.
    SQLite::Database db(dbPath, SQLite::OPEN_READWRITE);
    const std::string check = db.execAndGet("PRAGMA integrity_check").getString();
    if (check != "ok") {
      a.problems.push_back("integrity_check: " + check);
      return a;
    }
    const std::vector<Row> all = LedgerRows(db, 0);
    a.rows = static_cast<int64_t>(all.size());
    CheckBalances(db, start, all, a);
    CheckRun(db, before, a);
  } catch (const std::exception& e) {
    a.problems.push_back(std::string("the database cannot be read: ") + e.what());
  }
  return a;
}

}  // namespace vq::drill
