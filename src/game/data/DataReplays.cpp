/*
 * Stores race replays in SQLite through one lazily created object and hands them back as plain
 * structs. Keep writes a row and runs its clean-up in one transaction; Get and BestGhost read at
 * most one row each and share the column list and the row reader. These three catch and log
 * standard exceptions, so a caller sees an empty result or an unchanged table instead of a throw.
 * The table must exist before Keep or Get is called, while BestGhost creates it itself.
 */
#include "game/data/DataReplays.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

#include "game/data/DateTime.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
// A function-local static, so the holder is built on first use whatever the start-up order of
// other files.
std::unique_ptr<DataReplays>& owned() {
  static std::unique_ptr<DataReplays> s;
  return s;
}
SQLite::Database& con() { return data::Connection(); }

// Reads by column name, so each name used here must also be in kColumns, though their order is
// free. The statement must stand on a row: call this just after executeStep() has returned true.
DataReplay RowOf(SQLite::Statement& q) {
  DataReplay r;
  r.tryId = q.getColumn("try_id").getInt64();
  r.level = q.getColumn("level").getInt();
  r.pass = q.getColumn("pass").getInt();
  r.score = q.getColumn("score").getInt();
  r.duration = q.getColumn("duration").getInt();
  r.meters = q.getColumn("meters").getInt();
  r.replay = q.getColumn("replay").getString();
  r.ghost = q.getColumn("ghost").getString();
  return r;
}

constexpr const char* kColumns = "try_id, level, pass, score, duration, meters, replay, ghost";
constexpr int kFinished = 2;
}  // namespace

DataReplays* DataReplays::getInstance() {
  if (!owned()) owned() = std::make_unique<DataReplays>();
  return owned().get();
}

// Pointers taken from getInstance() earlier dangle after this; the next getInstance() builds a new
// object.
void DataReplays::ResetInstance() { owned().reset(); }

// IF NOT EXISTS makes repeated calls harmless. A failure comes as an exception from exec, not as
// false, and is left to the caller.
bool DataReplays::initTables() {
  con().exec(
      "CREATE TABLE IF NOT EXISTS t_replay (try_id INTEGER PRIMARY KEY, level INT NOT NULL, pass INT DEFAULT 0, "
      "score INT DEFAULT 0, duration INT DEFAULT 0, meters INT DEFAULT 0, replay TEXT NOT NULL, ghost TEXT DEFAULT "
      "'', created DATETIME NOT NULL)");
  return true;
}

void DataReplays::Keep(const DataReplay& r) {
  try {
    // Rolls back in its destructor unless commit() is reached, so an exception in the second
    // statement undoes the insert too.
    SQLite::Transaction tx(con());
    SQLite::Statement q(con(),
                        "INSERT OR REPLACE INTO t_replay (try_id, level, pass, score, duration, meters, replay, ghost, "
                        "created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, static_cast<int64_t>(r.tryId));
    q.bind(2, r.level);
    q.bind(3, r.pass);
    q.bind(4, r.score);
    q.bind(5, r.duration);
    q.bind(6, r.meters);
    q.bind(7, r.replay);
    q.bind(8, r.ghost);
    q.bind(9, DateTime::Now().ToString());
    q.exec();
    // The newest, and each level's best finished run with a track, stay.
    SQLite::Statement prune(con(),
                            "DELETE FROM t_replay WHERE try_id NOT IN (SELECT try_id FROM t_replay ORDER BY try_id "
                            "DESC LIMIT ?) AND try_id NOT IN (SELECT (SELECT b.try_id FROM t_replay b WHERE b.level = "
                            "l.level AND b.pass = ? AND b.ghost != '' ORDER BY b.duration ASC, b.try_id ASC LIMIT 1) "
                            "FROM (SELECT DISTINCT level FROM t_replay) l)");
    prune.bind(1, KEEP_RECENT);
    prune.bind(2, kFinished);
    prune.exec();
    tx.commit();
  } catch (const std::exception& e) {
    Log::error("DataReplays.Keep failed: {}", e.what());
  }
}

std::optional<DataReplay> DataReplays::Get(int64_t tryId) {
  try {
    SQLite::Statement q(con(), std::string("SELECT ") + kColumns + " FROM t_replay WHERE try_id = ?");
    q.bind(1, static_cast<int64_t>(tryId));
    if (!q.executeStep()) return std::nullopt;
    return RowOf(q);
  } catch (const std::exception& e) {
    Log::error("DataReplays.Get failed: {}", e.what());
    return std::nullopt;
  }
}

// Equal durations go to the lower try_id: if attempts 5 and 9 both took 61000 ms, attempt 5 is
// returned. A run without a ghost is passed over even when it is faster.
std::optional<DataReplay> DataReplays::BestGhost(int level) {
  try {
    // A race started straight from the command line may come before the profile made the tables.
    initTables();
    SQLite::Statement q(con(), std::string("SELECT ") + kColumns +
                                   " FROM t_replay WHERE level = ? AND pass = ? AND ghost != '' ORDER BY duration ASC, "
                                   "try_id ASC LIMIT 1");
    q.bind(1, level);
    q.bind(2, kFinished);
    if (!q.executeStep()) return std::nullopt;
    return RowOf(q);
  } catch (const std::exception& e) {
    Log::error("DataReplays.BestGhost failed: {}", e.what());
    return std::nullopt;
  }
}

}  // namespace vq
