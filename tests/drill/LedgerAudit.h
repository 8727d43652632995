// What the kill drill checks in the database a killed game left behind. A whole file; every balance is
// its start plus the deltas of its ledger, row after row; no balance below zero; every debit accounted
// for by what it bought; and, for the run just killed, the race it recorded agrees with what it booked.
//
// Each kind of debit has a rule (kDebitRules in LedgerAudit.cpp). A debit of a kind without a rule is
// reported, so a new way of spending (a bike, an upgrade, a paint) fails the drill until its rule says
// where the thing bought is stored (t_bike, t_bike_upgrade, t_bike_dress) and how it is matched.
#pragma once
#include <cstdint>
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

struct Audit {
  std::vector<std::string> problems;
  int64_t rows = 0;          // ledger rows in all
  int64_t runDebits = 0;     // debits booked by the run
  int64_t runCredits = 0;
  bool runFinished = false;  // the run's race was recorded as ended
};

Marks MarksOf(const std::string& dbPath);
/// Everything above, for the database at dbPath and the run that began at `before`.
Audit AuditAfterRun(const std::string& dbPath, const Baseline& start, const Marks& before);

}  // namespace vq::drill
