/*
 * Compares what a killed game left in its database with what the server holds from the same
 * device. Refresh takes the snapshot both sides are judged by, replacing the rows of the file
 * while keeping the device ids, completed races and highest race id seen earlier. AfterKill, Due
 * and Drained only read that snapshot, so it must be refreshed first. The ledger rows come from
 * the History that AuditAfterRun fills, so that audit has to run between Refresh and the two
 * checks.
 */
#include "UploadAudit.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>

namespace vq::drill {

namespace {

std::string Id(int64_t id) { return std::to_string(id); }

}  // namespace

// The server is held by reference and must outlive this object.
UploadAudit::UploadAudit(const DrillServer& server, std::string dataDir) : server_(server), data_(std::move(dataDir)) {}

void UploadAudit::Refresh(History& h) {
  std::string did;
  std::ifstream(data_ + "/device_id") >> did;
  // Ids accumulate, so uploads made under an earlier device id still count. A missing or empty
  // file adds none.
  if (!did.empty()) dids_.insert(did);
  SQLite::Database db(data_ + "/velquora", SQLite::OPEN_READONLY);
  rows_.clear();
  SQLite::Statement b(db, "SELECT id, server_id FROM t_booking");
  while (b.executeStep()) rows_[b.getColumn(0).getInt64()] = {b.getColumn(1).getInt64()};
  races_.clear();
  SQLite::Statement l(db, "SELECT id, level, revive_num, revive_gem, coin, end_time_local <> '1970-01-01', server_id, upload "
                          "FROM t_level_try");
  while (l.executeStep()) {
    LocalRace r{{l.getColumn(0).getInt64(), l.getColumn(1).getInt64(), l.getColumn(2).getInt64(), l.getColumn(3).getInt64(),
                 l.getColumn(4).getInt64(), l.getColumn(5).getInt() != 0, true},
                l.getColumn(6).getInt64(), l.getColumn(7).getInt() != 0};
    // Kept after the game deletes the row, so AfterKill can still compare the server's copy with
    // the values last seen here.
    if (r.due) ended_[r.row.id] = r.row;
    races_[r.row.id] = r;
  }
  // sqlite_sequence remembers the highest id even when its row is deleted. The max keeps the mark
  // from falling back.
  lastRace_ = std::max(lastRace_, db.execAndGet("SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 't_level_try'), 0)").getInt64());
  up_ = server_.From(dids_);
  // The coins are entered as 0 with coinKnown false, which makes CheckRun skip the comparison with
  // the booked payment.
  for (const auto& [local, s] : up_.levels)
    if (!races_.count(local)) h.uploadedAttempts[local] = {local, s.level, s.reviveNum, s.reviveGem, 0, s.finished, false};
}

std::vector<std::string> UploadAudit::AfterKill(const History& h, UploadFigures& f) const {
  std::vector<std::string> p;
  for (int64_t id : up_.bookingsTwice) p.push_back("ledger row " + Id(id) + " reached the server twice");
  for (int64_t id : up_.levelsTwice) p.push_back("race " + Id(id) + " reached the server twice");
  for (const auto& [local, s] : up_.bookings) {
    const auto it = h.rows.find(local);
    if (it == h.rows.end()) {
      p.push_back("the server holds ledger row " + Id(local) + " that the game never wrote");
      continue;
    }
    const LedgerRow& r = it->second;
    if (r.event != s.event || r.type != s.type || r.delta != s.delta || r.result != s.result || r.note != s.note)
      p.push_back("ledger row " + Id(local) + " reached the server as " + Id(s.delta) + " to " + Id(s.result) + " (" +
                  s.note + "), written as " + Id(r.delta) + " to " + Id(r.result) + " (" + r.note + ")");
  }
  // A flag, not a count: one kill adds at most 1 to markedNotDeleted, however many sent races
  // remain.
  bool marked = false;
  for (const auto& [id, r] : rows_) {
    if (r.serverId == 0) continue;
    const auto s = up_.bookings.find(id);
    if (s == up_.bookings.end() || s->second.serverId != r.serverId)
      p.push_back("ledger row " + Id(id) + " is marked as sent (server id " + Id(r.serverId) + ") but the server does not hold it so");
  }
  for (const auto& [local, s] : up_.levels) {
    if (local > lastRace_) p.push_back("the server holds race " + Id(local) + " that the game never started");
    const auto e = ended_.find(local);
    // A race never seen completed in the file has no recorded values to compare, so it passes
    // here.
    if (e != ended_.end() && (e->second.level != s.level || e->second.reviveNum != s.reviveNum || e->second.reviveGem != s.reviveGem))
      p.push_back("race " + Id(local) + " reached the server with other values than the game recorded");
  }
  for (const auto& [id, r] : races_) {
    if (r.serverId == 0) continue;
    marked = true;
    const auto s = up_.levels.find(id);
    if (s == up_.levels.end() || s->second.serverId != r.serverId)
      p.push_back("race " + Id(id) + " is marked as sent (server id " + Id(r.serverId) + ") but the server does not hold it so");
  }
  f.markedNotDeleted += marked;
  return p;
}

int64_t UploadAudit::Due() const {
  int64_t n = 0;
  for (const auto& [id, r] : rows_) n += r.serverId == 0;
  for (const auto& [id, r] : races_) n += r.due && r.serverId == 0;
  return n;
}

std::vector<std::string> UploadAudit::Drained(const History& h, UploadFigures& f) const {
  std::vector<std::string> p;
  for (const auto& [id, r] : rows_)
    if (r.serverId == 0) p.push_back("ledger row " + Id(id) + " is still not sent after the drain");
  for (const auto& [id, r] : races_)
    if (r.due && r.serverId == 0) p.push_back("race " + Id(id) + " is still not sent after the drain");
  f.rowsOnServer = f.racesOnServer = 0;
  f.rowsWritten = static_cast<int64_t>(h.rows.size());
  // Ids run from 1, so the highest id counts the races started. With lastRace_ 5 and only race 5
  // in the file not due, 4 remain.
  f.racesEnded = lastRace_;
  for (const auto& [id, r] : races_) f.racesEnded -= !r.due;
  for (const auto& [id, r] : h.rows) {
    if (!up_.bookings.count(id))
      p.push_back("ledger row " + Id(id) + " never reached the server" + (rows_.count(id) ? "" : " and is gone from the game"));
    else if (!up_.bookingsTwice.count(id))
      ++f.rowsOnServer;
  }
  for (int64_t id = 1; id <= lastRace_; ++id) {
    const bool here = races_.count(id) != 0, there = up_.levels.count(id) != 0;
    // A race still in the file is not reported here; the loop over races_ above reports it if it
    // is due and unsent.
    if (!here && !there) p.push_back("race " + Id(id) + " is gone from the game and never reached the server");
    if (there && !up_.levelsTwice.count(id)) ++f.racesOnServer;
  }
  return p;
}

void UploadAudit::AgeBacklog(const std::string& dbPath) {
  SQLite::Database db(dbPath, SQLite::OPEN_READWRITE);
  // Only the times move, and LedgerRow leaves them out, so the history still matches these rows.
  db.exec("UPDATE t_booking SET time = datetime(time, '-3 days'), time_local = datetime(time_local, '-3 days') "
          "WHERE server_id = 0");
}

}  // namespace vq::drill
