// What the kill drill checks in the database a killed game left behind. A whole file; every balance is
// its start plus the deltas of its ledger, row after row; no balance below zero; every debit accounted
// for by what it bought; and, for the run just killed, the race it recorded agrees with what it booked.
//
// Each kind of debit has a rule (kDebitRules in LedgerAudit.cpp). A debit of a kind without a rule is
// reported, so a new way of spending fails the drill until its rule says how it is matched. The garage's
// purchases (a bike, an upgrade, a paint, a wheel colour, a decal) are matched both ways against where
// they are stored (t_bike, t_bike_upgrade, t_bike_dress).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vq::drill {

/// Balances before the first ledger row; the drill adds what it tops up by hand.
struct Baseline {
  int64_t coin = 0;
  int64_t gem = 0;
};

/// The highest row ids before a run, so the rows of that run can be told apart.
struct Marks {
  int64_t booking = 0;
  int64_t attempt = 0;
};

/// One ledger row as the game wrote it (what may change later: its backend id, its identity, its times).
struct LedgerRow {
  int64_t id = 0, event = 0, type = 0, delta = 0, result = 0;
  std::string note;
  bool operator==(const LedgerRow&) const = default;
};

/// A race attempt; from the backend's copy when the game deleted its own after the upload (the coins it
/// paid are then not known).
struct AttemptRow {
  int64_t id = 0, level = 0, reviveNum = 0, reviveGem = 0, coin = 0;
  bool finished = false;
  bool coinKnown = true;
};

/// What the drill keeps of a data directory across runs, for games that upload and then delete rows: every
/// ledger row it has seen (a row gone from the file is still part of the balance's history), and the races
/// the backend holds by their local ids.
struct History {
  std::map<int64_t, LedgerRow> rows;
  std::map<int64_t, AttemptRow> uploadedAttempts;
};

struct Audit {
  std::vector<std::string> problems;
  int64_t rows = 0;          // ledger rows in all
  int64_t runDebits = 0;     // debits booked by the run
  int64_t runCredits = 0;
  bool runFinished = false;  // the run's race was recorded as ended
};

Marks MarksOf(const std::string& dbPath);
/// Everything above, for the database at dbPath and the run that began at `before`. With a history, the
/// file's rows are added to it (a row seen before must be unchanged) and the balances are followed over
/// all of them, also those the game has deleted since.
Audit AuditAfterRun(const std::string& dbPath, const Baseline& start, const Marks& before, History* history = nullptr);

}  // namespace vq::drill
