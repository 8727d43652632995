/*
 * Keeps the console's own records in PostgreSQL and reads the game's tables beside them. The store
 * holds a pool of open connections behind a mutex; begin() takes one, or opens one when the pool
 * is empty, and wraps it in a transaction object whose methods run SQL and turn rows into records.
 * Work lasts only if commit() is called: the object's destructor rolls back whatever is left and
 * returns the connection, so the store must outlive its transactions. Database errors reach
 * callers as StoreError.
 */
#include "admin/PostgresConsoleStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <functional>

#include "admin/ConsoleSchema.h"
#include "store/Store.h"

namespace vq::server {

namespace {

// These statements run in order each time a store is constructed, so each must be repeatable, and
// a table or function must come before the indexes and triggers that use it. Changing a CREATE
// TABLE here does not alter a table that already exists. The game's tables, such as devices and
// bookings, are not created here and must be there first. The failure counters are unlogged, so a
// database crash empties them. In the login trigger the shard is the device id modulo 16: device
// 35 counts in shard 3.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS console_sessions (id_hash TEXT PRIMARY KEY, operator TEXT NOT NULL, csrf TEXT NOT NULL, "
    "key_fingerprint TEXT NOT NULL, created TEXT NOT NULL, expires TEXT NOT NULL, address TEXT NOT NULL)",
    "CREATE UNLOGGED TABLE IF NOT EXISTS console_failures (failure_key TEXT NOT NULL, win BIGINT NOT NULL, "
    "n BIGINT NOT NULL, PRIMARY KEY (failure_key, win))",
    "CREATE TABLE IF NOT EXISTS console_reviews (flag_id BIGINT PRIMARY KEY, verdict TEXT NOT NULL, "
    "reviewer TEXT NOT NULL, at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS console_actions (id BIGSERIAL PRIMARY KEY, at TEXT NOT NULL, operator TEXT NOT NULL, "
    "address TEXT NOT NULL, action TEXT NOT NULL, uid BIGINT NOT NULL, flag_id BIGINT NOT NULL, detail TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS console_actions_uid ON console_actions (uid, id)",
    "CREATE TABLE IF NOT EXISTS console_days (day TEXT PRIMARY KEY, new_players BIGINT NOT NULL, races BIGINT NOT NULL, "
    "flagged_races BIGINT NOT NULL, ledger_rows BIGINT NOT NULL, coins_in BIGINT NOT NULL, coins_out BIGINT NOT NULL, "
    "gems_in BIGINT NOT NULL, gems_out BIGINT NOT NULL, events BIGINT NOT NULL, flags BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS console_day_events (day TEXT NOT NULL, name TEXT NOT NULL, n BIGINT NOT NULL, "
    "PRIMARY KEY (day, name))",
    // Logins leave no row of their own (a device keeps only its latest), so the database counts them as
    // they happen, spread over a few rows a day so that logins in many processes do not queue on one row.
    "CREATE TABLE IF NOT EXISTS console_logins (day TEXT NOT NULL, shard INTEGER NOT NULL, n BIGINT NOT NULL, "
    "PRIMARY KEY (day, shard))",
    "CREATE OR REPLACE FUNCTION console_count_login() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "INSERT INTO console_logins (day, shard, n) VALUES (substr(NEW.last_login, 1, 10), (NEW.id % 16)::integer, 1) "
    "ON CONFLICT (day, shard) DO UPDATE SET n = console_logins.n + 1; RETURN NULL; END $$",
    "CREATE OR REPLACE TRIGGER console_count_first_login AFTER INSERT ON devices FOR EACH ROW "
    "EXECUTE FUNCTION console_count_login()",
    "CREATE OR REPLACE TRIGGER console_count_login AFTER UPDATE OF last_login ON devices FOR EACH ROW "
    "EXECUTE FUNCTION console_count_login()",
    "CREATE INDEX IF NOT EXISTS console_bookings_received ON bookings (received) INCLUDE (type, delta)",
    "CREATE INDEX IF NOT EXISTS console_levels_received ON levels (received) INCLUDE (flag)",
    "CREATE INDEX IF NOT EXISTS console_analytics_received ON analytics (received) INCLUDE (name)",
    "CREATE INDEX IF NOT EXISTS console_players_created ON players (created)",
    "CREATE INDEX IF NOT EXISTS console_flags_created ON flags (created)",
    "CREATE INDEX IF NOT EXISTS console_players_flagged ON players (uid) WHERE flagged = 1",
    "CREATE INDEX IF NOT EXISTS console_bookings_player ON bookings (uid, id)",
    "CREATE INDEX IF NOT EXISTS console_levels_player ON levels (uid, id)",
};


// Runs `f` and hands back its result, also when that is void. Any standard exception from inside,
// a conversion error as much as a lost connection, becomes a StoreError with the "postgresql: "
// prefix.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const StoreError&) {
    // Passing this one through untouched keeps an error that is already a StoreError, for example
    // from a caller's callback, from being wrapped a second time.
    throw;
  } catch (const std::exception& e) {
    throw StoreError(std::string("postgresql: ") + e.what());
  }
}

// Reading a NULL field with as<T>() throws, as it does in the two helpers below. Queries therefore
// use COALESCE where an aggregate may have no input, or the caller tests is_null() first.
int64_t I64(const pqxx::field& f) { return f.as<int64_t>(); }
int I32(const pqxx::field& f) { return f.as<int>(); }
std::string Text(const pqxx::field& f) { return f.as<std::string>(); }

// Fields are read by position, so this order has to match kPlayerColumns. Note that gems come
// before coins, and that `flagged` is stored as an integer.
PlayerRecord ReadPlayer(const pqxx::row& r) {
  PlayerRecord p;
  p.uid = I64(r[0]);
  p.uname = Text(r[1]);
  p.avatar = I32(r[2]);
  p.exp = I64(r[3]);
  p.gem = I64(r[4]);
  p.coin = I64(r[5]);
  p.dress = Text(r[6]);
  p.created = Text(r[7]);
  p.snapshotTime = Text(r[8]);
  p.flagged = I32(r[9]) != 0;
  return p;
}

// The three lambdas share one counter and each call takes the next column, so the order of the
// statements is the column order. It must agree with both kLevelColumns and kLevelColumnsOfL;
// swapping two lines or adding a field in one place only shifts everything after it.
RaceEntry ReadRace(const pqxx::row& row) {
  RaceEntry e;
  pqxx::row::size_type i = 0;
  auto i64 = [&] { return I64(row[i++]); };
  auto i32 = [&] { return I32(row[i++]); };
  auto text = [&] { return Text(row[i++]); };
  LevelRow& r = e.row;
  e.id = i64();
  r.uid = i64();
  r.device = i64();
  r.localId = i64();
  r.level = i32();
  r.wayDire = i32();
  r.scene = i32();
  r.weather = i32();
  r.pass = i32();
  r.score = i64();
  r.duration = i64();
  r.bike = i32();
  r.boosters = text();
  r.interAd = i32();
  r.meters = i64();
  r.remain = i32();
  r.reviveNum = i32();
  r.reviveAd = i32();
  r.reviveGem = i32();
  r.reviveCant = i32();
  r.startTimeLocal = text();
  r.endTimeLocal = text();
  r.startTime = text();
  r.endTime = text();
  r.ver = text();
  r.received = text();
  r.flag = text();
  return e;
}

// The values fill FlagEntry in its declaration order, so the nine columns of kFlagSelect, the
// struct and this line have to change together.
FlagEntry ReadFlag(const pqxx::row& r) {
  return FlagEntry{I64(r[0]), I64(r[1]), Text(r[2]), I64(r[3]), Text(r[4]), Text(r[5]), Text(r[6]), Text(r[7]), Text(r[8])};
}

// "{1,2,3}": a bigint[] parameter's text.
std::string IdArray(const std::vector<int64_t>& ids) {
  std::string out = "{";
  // A length above 1 means an id already follows the brace, so a comma is due. An empty list gives
  // "{}", and `= ANY` on that matches no row.
  for (const int64_t id : ids) out += (out.size() > 1 ? "," : "") + std::to_string(id);
  return out + "}";
}

// Takes apart what string_agg joined in reviewQueue. For "a,b" it pushes "a", moves to position 2,
// pushes "b" and stops at position 4, past the length of 3. Empty input gives an empty list and
// not one empty reason.
std::vector<std::string> SplitReasons(const std::string& joined) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (!joined.empty() && pos <= joined.size()) {
    // When no comma is left, find returns npos, the largest size_t, and min turns that into the
    // end of the string.
    const size_t end = std::min(joined.find(',', pos), joined.size());
    out.push_back(joined.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

}  // namespace

// One database session together with its planner settings. It outlives single transactions,
// because the pool hands it on from one to the next.
struct PostgresConsoleStore::Connection {
  explicit Connection(const std::string& url) : conn(url) {
    // The console's reads are a few index walks each: parallel workers and JIT only add start-up time
    // (and took the planner off the flagged players' index in tests), so its connections go without.
    pqxx::nontransaction t(conn);
    // Run outside a transaction block, SET holds for the whole session, so pooled connections keep
    // it. Inside a transaction that was rolled back it would be undone.
    t.exec("SET max_parallel_workers_per_gather = 0; SET jit = off");
  }
  pqxx::connection conn;
};

// One unit of work on one connection, which it owns until it is destroyed. After a statement
// fails, PostgreSQL rejects further ones in the same transaction, so a caller that catches a
// StoreError has to drop this object and begin again.
class PostgresConsoleTx final : public ConsoleTx {
 public:
  // If the transaction cannot be started, the destructor does not run, since the object was never
  // complete. The connection is then closed along with c_ and does not go back to the pool.
  PostgresConsoleTx(PostgresConsoleStore& store, std::unique_ptr<PostgresConsoleStore::Connection> c)
      : store_(store), c_(std::move(c)), t_(Guard([&] { return std::make_unique<pqxx::work>(c_->conn); })) {}

  ~PostgresConsoleTx() override {
    try {
      // The transaction must end before its connection is handed on: it refers to that connection,
      // and destroying it uncommitted rolls back. Otherwise the next user would get a connection
      // with a transaction still open.
      t_.reset();
    } catch (const std::exception&) {
      // The connection is dropped below if the abort could not reach the server.
    }
    store_.release(std::move(c_));
  }

  // This has to be the last call on the object, because a committed pqxx::work accepts no more
  // statements.
  void commit() override {
    Guard([&] { t_->commit(); });
  }

  // A plain insert on the primary key: an id hash that is already stored makes it fail with a
  // StoreError and does not replace the session.
  void createSession(const std::string& idHash, const SessionRecord& r) override {
    Guard([&] {
      t_->exec_params(
          "INSERT INTO console_sessions (id_hash, operator, csrf, key_fingerprint, created, expires, address) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7)",
          idHash, r.operatorName, r.csrf, r.keyFingerprint, r.created, r.expires, r.address);
    });
  }

  // Gives nullopt for an unknown hash. The expiry time is returned but not tested, so a session
  // past it is still found until dropSessionsExpiredBy deletes the row.
  std::optional<SessionRecord> findSession(const std::string& idHash) override {
    return Guard([&]() -> std::optional<SessionRecord> {
      const pqxx::result r = t_->exec_params(
          "SELECT operator, csrf, key_fingerprint, created, expires, address FROM console_sessions WHERE id_hash = $1",
          idHash);
      if (r.empty()) return std::nullopt;
      return SessionRecord{Text(r[0][0]), Text(r[0][1]), Text(r[0][2]), Text(r[0][3]), Text(r[0][4]), Text(r[0][5])};
    });
  }

  void deleteSession(const std::string& idHash) override {
    Guard([&] { t_->exec_params("DELETE FROM console_sessions WHERE id_hash = $1", idHash); });
  }

  // Times are compared as text, which orders them correctly only while `now` has the same
  // fixed-width form as the stored values. A session that expires exactly at `now` is deleted too.
  void dropSessionsExpiredBy(const std::string& now) override {
    Guard([&] { t_->exec_params("DELETE FROM console_sessions WHERE expires <= $1", now); });
  }

  // Returns the count including this failure: 1 for the first of a key in a window, then 2, and so
  // on. It only lasts if the transaction is committed.
  int64_t countFailure(const std::string& key, int64_t window) override {
    return Guard([&] {
      // Clears old windows for every key, not just this one. With window 100 it deletes those
      // below 99, so the current and the previous window stay readable.
      t_->exec_params("DELETE FROM console_failures WHERE win < $1", window - 1);
      // Inserting or raising the count in one statement means two processes failing at the same
      // moment are both counted; the second waits for the first one's row.
      return I64(t_->exec_params(
                     "INSERT INTO console_failures (failure_key, win, n) VALUES ($1, $2, 1) ON CONFLICT (failure_key, win) "
                     "DO UPDATE SET n = console_failures.n + 1 RETURNING n",
                     key, window)[0][0]);
    });
  }

  // Looks at a single window without changing it; a key with no row there has 0 failures.
  int64_t failures(const std::string& key, int64_t window) override {
    return Guard([&]() -> int64_t {
      const pqxx::result r =
          t_->exec_params("SELECT n FROM console_failures WHERE failure_key = $1 AND win = $2", key, window);
      return r.empty() ? 0 : I64(r[0][0]);
    });
  }

  // For players, bookings, levels and analytics the highest id stands in for a count, which spares
  // reading large tables but also includes gaps in the numbering. COALESCE covers empty tables,
  // where MAX is NULL. Open flags are those with no matching review row.
  Totals totals() override {
    return Guard([&] {
      const pqxx::row r = t_->exec(
          "SELECT (SELECT COALESCE(MAX(uid), 0) FROM players), (SELECT COUNT(*) FROM players WHERE flagged = 1), "
          "(SELECT COUNT(*) FROM flags AS f LEFT JOIN console_reviews AS r ON r.flag_id = f.id WHERE r.flag_id IS NULL), "
          "(SELECT COALESCE(MAX(id), 0) FROM bookings), (SELECT COALESCE(MAX(id), 0) FROM levels), "
          "(SELECT COALESCE(MAX(id), 0) FROM analytics)")[0];
      // The columns fill Totals by position, so the order of the subqueries above matters.
      return Totals{I64(r[0]), I64(r[1]), I64(r[2]), I64(r[3]), I64(r[4]), I64(r[5])};
    });
  }

  // Gives one entry per player with at least one unreviewed flag, the player with the oldest such
  // flag first. Reviewed flags count neither in the number nor in the reasons. Reasons "b", "a",
  // "b" are joined as "a,b" and split again into two; a reason that itself holds a comma comes
  // apart as well.
  std::vector<ReviewQueueEntry> reviewQueue(int limit) override {
    return Guard([&] {
      std::vector<ReviewQueueEntry> out;
      for (const pqxx::row r : t_->exec_params(
               "SELECT f.uid, p.uname, COUNT(*), MIN(f.created), string_agg(DISTINCT f.reason, ',' ORDER BY f.reason) "
               "FROM flags AS f JOIN players AS p ON p.uid = f.uid LEFT JOIN console_reviews AS r ON r.flag_id = f.id "
               "WHERE r.flag_id IS NULL GROUP BY f.uid, p.uname ORDER BY MIN(f.id) LIMIT $1",
               limit))
        out.push_back({I64(r[0]), Text(r[1]), I64(r[2]), Text(r[3]), SplitReasons(Text(r[4]))});
      return out;
    });
  }

  // Empty text lists the players with the highest uids; otherwise the name must contain the text,
  // in upper or lower case. The ESCAPE character, a single backslash once C++ has read the
  // literal, has to be the one ContainsPattern puts before wildcards.
  std::vector<PlayerRecord> searchPlayers(const std::string& text, int limit) override {
    return Guard([&] {
      const std::string cols = kPlayerColumns;
      const pqxx::result r =
          text.empty() ? t_->exec_params("SELECT " + cols + " FROM players ORDER BY uid DESC LIMIT $1", limit)
                       : t_->exec_params("SELECT " + cols +
                                             " FROM players WHERE uname ILIKE $1 ESCAPE '\\' ORDER BY uid DESC LIMIT $2",
                                         ContainsPattern(text), limit);
      std::vector<PlayerRecord> out;
      for (const pqxx::row row : r) out.push_back(ReadPlayer(row));
      return out;
    });
  }

  std::optional<PlayerRecord> player(int64_t uid) override {
    return Guard([&]() -> std::optional<PlayerRecord> {
      const pqxx::result r = t_->exec_params(std::string("SELECT ") + kPlayerColumns + " FROM players WHERE uid = $1", uid);
      if (r.empty()) return std::nullopt;
      return ReadPlayer(r[0]);
    });
  }

  std::vector<DeviceRecord> devices(int64_t uid) override {
    return Guard([&] {
      std::vector<DeviceRecord> out;
      for (const pqxx::row r : t_->exec_params(
               "SELECT id, did, model, ver, width, height, created, last_login FROM devices WHERE uid = $1 ORDER BY id",
               uid))
        out.push_back({I64(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), I32(r[4]), I32(r[5]), Text(r[6]), Text(r[7])});
      return out;
    });
  }

  // `beforeId` is exclusive and has no special value for the first page, unlike in actions(): 0
  // finds nothing among positive ids, so the newest page needs a number above all of them.
  std::vector<LedgerEntry> ledger(int64_t uid, int64_t beforeId, int limit) override {
    return Guard([&] {
      std::vector<LedgerEntry> out;
      // The subquery finds the balance each row should continue from: the result at the next lower
      // local id of the same player, device and currency. It cannot be taken from the neighbouring
      // row, which may be another currency or lie on the next page. If coin rows 1 and 4 end at
      // 100 and 70 with a gem row 3 between them, row 4 gets 100.
      for (const pqxx::row row : t_->exec_params(
               "SELECT b.id, b.uid, b.device, b.local_id, b.event, b.type, b.delta, b.result, b.note, b.time, "
               "b.time_local, b.sum, b.ver, b.received, b.flag, (SELECT p.result FROM bookings AS p WHERE p.uid = b.uid "
               "AND p.device = b.device AND p.type = b.type AND p.local_id < b.local_id ORDER BY p.local_id DESC LIMIT 1) "
               "FROM bookings AS b WHERE b.uid = $1 AND b.id < $2 ORDER BY b.id DESC LIMIT $3",
               uid, beforeId, limit)) {
        LedgerEntry e;
        BookingRow& r = e.row;
        e.id = I64(row[0]);
        r.uid = I64(row[1]);
        r.device = I64(row[2]);
        r.localId = I64(row[3]);
        r.event = I32(row[4]);
        r.type = I32(row[5]);
        r.delta = I64(row[6]);
        r.result = I64(row[7]);
        r.note = Text(row[8]);
        r.time = Text(row[9]);
        r.timeLocal = Text(row[10]);
        r.sum = Text(row[11]);
        r.ver = Text(row[12]);
        r.received = Text(row[13]);
        r.flag = Text(row[14]);
        // The first row of a device and currency has no predecessor and the subquery yields NULL,
        // which I64 would reject; previousResult then stays empty.
        if (!row[15].is_null()) e.previousResult = I64(row[15]);
        out.push_back(std::move(e));
      }
      return out;
    });
  }

  // The balance is the result of the row with the highest local id, not a sum of deltas. Two rows
  // that end at 100 and then 70 give a count of 2 and a balance of 70.
  std::vector<LedgerBalance> balances(int64_t uid) override {
    return Guard([&] {
      std::vector<LedgerBalance> out;
      for (const pqxx::row r : t_->exec_params(
               "SELECT b.device, b.type, COUNT(*), (SELECT l.result FROM bookings AS l WHERE l.uid = b.uid AND "
               "l.device = b.device AND l.type = b.type ORDER BY l.local_id DESC LIMIT 1) FROM bookings AS b "
               "WHERE b.uid = $1 GROUP BY b.uid, b.device, b.type ORDER BY b.device, b.type",
               uid))
        out.push_back({I64(r[0]), I32(r[1]), I64(r[2]), I64(r[3])});
      return out;
    });
  }

  // Pages backwards as ledger() does, with the same exclusive `beforeId`.
  std::vector<RaceEntry> races(int64_t uid, int64_t beforeId, int limit) override {
    return raceList(std::string("SELECT ") + kLevelColumns +
                        " FROM levels WHERE uid = $1 AND id < $2 ORDER BY id DESC LIMIT $3",
                    [&](const std::string& sql) { return t_->exec_params(sql, uid, beforeId, limit); });
  }

  std::vector<RaceEntry> flaggedRacesOn(int level) override {
    // LATERAL keeps the few flagged players outside, each reading its own races by the player index.
    return raceList(std::string("SELECT l.") + kLevelColumnsOfL +
                        " FROM (SELECT uid FROM players WHERE flagged = 1) AS p CROSS JOIN LATERAL "
                        "(SELECT * FROM levels WHERE levels.uid = p.uid AND levels.level = $1) AS l ORDER BY l.id",
                    [&](const std::string& sql) { return t_->exec_params(sql, level); });
  }

  // Has no limit and runs oldest first, the reverse of races().
  std::vector<RaceEntry> allRaces(int64_t uid) override {
    return raceList(std::string("SELECT ") + kLevelColumns + " FROM levels WHERE uid = $1 ORDER BY id",
                    [&](const std::string& sql) { return t_->exec_params(sql, uid); });
  }

  std::vector<FlagEntry> flags(int64_t uid) override {
    return Guard([&] {
      std::vector<FlagEntry> out;
      // kFlagSelect is joined directly to WHERE, here and in the two other flag queries, so it has
      // to end in white space.
      for (const pqxx::row r : t_->exec_params(std::string(kFlagSelect) + "WHERE f.uid = $1 ORDER BY f.id", uid))
        out.push_back(ReadFlag(r));
      return out;
    });
  }

  // One query for the whole list, the ids as an array parameter.
  std::vector<PlayerRecord> players(const std::vector<int64_t>& uids) override {
    // The rows come in no fixed order. An unknown uid is simply absent and a repeated one gives
    // one row, so match results by uid and never by position.
    return Guard([&] {
      std::vector<PlayerRecord> out;
      for (const pqxx::row r :
           t_->exec_params(std::string("SELECT ") + kPlayerColumns + " FROM players WHERE uid = ANY($1::bigint[])",
                           IdArray(uids)))
        out.push_back(ReadPlayer(r));
      return out;
    });
  }

  // Ordering by flag id across all the players means that one player's flags need not be next to
  // each other.
  std::vector<FlagEntry> flagsOf(const std::vector<int64_t>& uids) override {
    return Guard([&] {
      std::vector<FlagEntry> out;
      for (const pqxx::row r :
           t_->exec_params(std::string(kFlagSelect) + "WHERE f.uid = ANY($1::bigint[]) ORDER BY f.id", IdArray(uids)))
        out.push_back(ReadFlag(r));
      return out;
    });
  }

  std::optional<FlagEntry> flag(int64_t flagId) override {
    return Guard([&]() -> std::optional<FlagEntry> {
      const pqxx::result r = t_->exec_params(std::string(kFlagSelect) + "WHERE f.id = $1", flagId);
      if (r.empty()) return std::nullopt;
      return ReadFlag(r[0]);
    });
  }

  // Visits the best daily rows of a level over an inclusive range of days, lowest rank_key first
  // and the earlier time first on a tie. A player can turn up once for each day, so picking one
  // row per player is left to `visit`.
  void boardRows(int level, int64_t fromDay, int64_t toDay, int perDay,
                 const std::function<bool(const RankEntry&)>& visit) override {
    Guard([&] {
      // Each day gives at most `perDay` rows before the days are merged: three days with a limit
      // of 100 give up to 300. Flagged players are removed after that limit. The EXISTS test is
      // true only if the verified table holds the very same key and time.
      for (const pqxx::row r : t_->exec_params(
               "SELECT b.rank_key, b.uid, b.score, b.time, p.uname, p.avatar, p.exp, "
               "EXISTS (SELECT 1 FROM best_daily_verified AS v WHERE v.level = $1 AND v.day = b.day AND "
               "v.uid = b.uid AND v.rank_key = b.rank_key AND v.time = b.time) "
               "FROM generate_series($2::bigint, $3::bigint) AS d(day) CROSS JOIN LATERAL "
               "(SELECT uid, score, time, rank_key, day FROM best_daily WHERE level = $1 AND day = d.day "
               "ORDER BY rank_key, time LIMIT $4) AS b JOIN players AS p ON p.uid = b.uid WHERE p.flagged = 0 "
               "ORDER BY b.rank_key, b.time",
               level, fromDay, toDay, perDay)) {
        // RankEntry wants the name, avatar and experience before the score and time, hence the
        // column numbers out of sequence.
        const RankEntry e{I64(r[0]), I64(r[1]), Text(r[4]), I32(r[5]), I64(r[6]), I64(r[2]), Text(r[3]),
                          r[7].as<bool>()};
        // Returning false ends the visits, but the whole result has been fetched by then, so only
        // the callbacks are saved.
        if (!visit(e)) break;
      }
    });
  }

  // A flag has at most one decision, and a later one replaces verdict, reviewer and time together.
  // The player's own flagged mark is untouched; setFlagged changes that.
  void setVerdict(int64_t flagId, const std::string& verdict, const std::string& by, const std::string& at) override {
    Guard([&] {
      t_->exec_params(
          "INSERT INTO console_reviews (flag_id, verdict, reviewer, at) VALUES ($1, $2, $3, $4) ON CONFLICT (flag_id) "
          "DO UPDATE SET verdict = excluded.verdict, reviewer = excluded.reviewer, at = excluded.at",
          flagId, verdict, by, at);
    });
  }

  void setFlagged(int64_t uid, bool flagged) override {
    Guard([&] {
      t_->exec_params("UPDATE players SET flagged = $1 WHERE uid = $2", flagged ? 1 : 0, uid);
      // Flagging takes the player's rows off the daily boards at once. Clearing the mark brings
      // nothing back by itself: the bests have to be offered again, and only after this update,
      // because offerBest ignores flagged players.
      if (flagged) t_->exec_params("DELETE FROM best_daily WHERE uid = $1", uid);
    });
  }

  void offerBest(const BestOffer& o) override {
    Guard([&] {
      // For a flagged player the SELECT yields no row, so nothing is written and no error is
      // raised. Otherwise the lower rank_key wins: against a stored 50, an offer of 40 replaces
      // the row, while 50 or 60 leaves it alone, so a tie keeps the earlier entry and its time.
      t_->exec_params(
          "INSERT INTO best_daily (level, day, uid, score, rank_key, time) "
          "SELECT $1::integer, $2::bigint, $3::bigint, $4::bigint, $5::bigint, $6::text "
          "WHERE NOT EXISTS (SELECT 1 FROM players WHERE uid = $3 AND flagged = 1) "
          "ON CONFLICT (level, day, uid) DO UPDATE SET score = excluded.score, rank_key = excluded.rank_key, "
          "time = excluded.time WHERE excluded.rank_key < best_daily.rank_key",
          o.level, o.day, o.uid, o.score, o.rankKey, o.time);
    });
  }

  // Called on the same object as the change it describes, this row is committed or rolled back
  // together with that change.
  void recordAction(const ActionRecord& a) override {
    Guard([&] {
      t_->exec_params(
          "INSERT INTO console_actions (at, operator, address, action, uid, flag_id, detail) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7)",
          a.at, a.operatorName, a.address, a.action, a.uid, a.flagId, a.detail);
    });
  }

  // Lists actions newest first; a uid of zero or less means those on all players.
  std::vector<ActionRecord> actions(int64_t beforeId, int limit, int64_t uid) override {
    return Guard([&] {
      const std::string cols = "SELECT id, at, operator, address, action, uid, flag_id, detail FROM console_actions ";
      // Zero or less asks for the newest page, so the bound becomes the largest possible id and
      // one query form serves both cases.
      const int64_t below = beforeId > 0 ? beforeId : INT64_MAX;
      // The second parameter is the uid in one query and the limit in the other, so the arguments
      // are not interchangeable.
      const pqxx::result r =
          uid > 0 ? t_->exec_params(cols + "WHERE id < $1 AND uid = $2 ORDER BY id DESC LIMIT $3", below, uid, limit)
                  : t_->exec_params(cols + "WHERE id < $1 ORDER BY id DESC LIMIT $2", below, limit);
      std::vector<ActionRecord> out;
      for (const pqxx::row a : r)
        out.push_back({I64(a[0]), Text(a[1]), Text(a[2]), Text(a[3]), Text(a[4]), I64(a[5]), I64(a[6]), Text(a[7])});
      return out;
    });
  }

  // Only days that have a row in console_days come back; a day never stored is missing from the
  // list and not shown as zeros. The texts compare correctly as dates because they put the year
  // first.
  std::vector<DayActivity> storedDays(const std::string& fromDay, const std::string& toDay) override {
    return Guard([&] {
      std::vector<DayActivity> out;
      for (const pqxx::row r : t_->exec_params(
               "SELECT day, new_players, races, flagged_races, ledger_rows, coins_in, coins_out, gems_in, gems_out, "
               "events, flags FROM console_days WHERE day >= $1 AND day <= $2 ORDER BY day",
               fromDay, toDay)) {
        DayActivity d;
        d.day = Text(r[0]);
        d.newPlayers = I64(r[1]);
        d.races = I64(r[2]);
        d.flaggedRaces = I64(r[3]);
        d.ledgerRows = I64(r[4]);
        d.coinsIn = I64(r[5]);
        d.coinsOut = I64(r[6]);
        d.gemsIn = I64(r[7]);
        d.gemsOut = I64(r[8]);
        d.events = I64(r[9]);
        d.flags = I64(r[10]);
        out.push_back(std::move(d));
      }
      for (const pqxx::row e :
           t_->exec_params("SELECT day, name, n FROM console_day_events WHERE day >= $1 AND day <= $2", fromDay, toDay)) {
        const std::string day = Text(e[0]);
        // Event counts are attached to days already read, and counts for a day without its main
        // row are passed over.
        const auto it = std::find_if(out.begin(), out.end(), [&](const DayActivity& d) { return d.day == day; });
        if (it != out.end()) it->eventsByName[Text(e[1])] = I64(e[2]);
      }
      // Logins are not part of the stored day; they come from the trigger's counters each time, so
      // even a stored day shows their current number.
      addLogins(out, fromDay, toDay);
      return out;
    });
  }

  // Works the same figures out from the game's own tables, for days that storeDay can then keep.
  std::vector<DayActivity> countDays(const std::string& fromDay, const std::string& toDay) override {
    return Guard([&] {
      // Together these make a half-open range from the start of the first day up to, but not
      // including, the end of the last.
      const std::string from = DayBounds(fromDay).first, to = DayBounds(toDay).second;
      DayTally tally(fromDay, toDay);
      // Unlike the pages' other reads, counting days may read whole tables, where workers do help.
      t_->exec("SET LOCAL max_parallel_workers_per_gather = 2");
      // Each query has to use exactly $1 and $2 and select the day as its first column, since that
      // text picks the DayActivity that `take` fills in. The parallel setting above is local to
      // the transaction, so the pooled connection goes back to none afterwards.
      const auto each = [&](const char* sql, const std::function<void(const pqxx::row&, DayActivity&)>& take) {
        for (const pqxx::row r : t_->exec_params(sql, from, to)) take(r, tally.day(Text(r[0])));
      };
      each("SELECT substr(created, 1, 10), COUNT(*) FROM players WHERE created >= $1 AND created < $2 GROUP BY 1",
           [](const pqxx::row& r, DayActivity& d) { d.newPlayers = I64(r[1]); });
      each("SELECT substr(received, 1, 10), COUNT(*), COUNT(*) FILTER (WHERE flag <> '') FROM levels "
           "WHERE received >= $1 AND received < $2 GROUP BY 1",
           [](const pqxx::row& r, DayActivity& d) {
             d.races = I64(r[1]);
             d.flaggedRaces = I64(r[2]);
           });
      // Type 2 goes to the coin fields and type 1 to the gem fields. Outgoing sums are negated, so
      // coin deltas of 50, -20 and -10 give 50 in and 30 out. COALESCE is needed because a sum
      // over no matching rows is NULL.
      each("SELECT substr(received, 1, 10), COUNT(*), COALESCE(SUM(delta) FILTER (WHERE type = 2 AND delta > 0), 0), "
           "COALESCE(-SUM(delta) FILTER (WHERE type = 2 AND delta < 0), 0), "
           "COALESCE(SUM(delta) FILTER (WHERE type = 1 AND delta > 0), 0), "
           "COALESCE(-SUM(delta) FILTER (WHERE type = 1 AND delta < 0), 0) "
           "FROM bookings WHERE received >= $1 AND received < $2 GROUP BY 1",
           [](const pqxx::row& r, DayActivity& d) {
             d.ledgerRows = I64(r[1]);
             d.coinsIn = I64(r[2]);
             d.coinsOut = I64(r[3]);
             d.gemsIn = I64(r[4]);
             d.gemsOut = I64(r[5]);
           });
      // Grouping by name as well gives several rows per day, which is why the total is added up
      // here while the other queries simply assign.
      each("SELECT substr(received, 1, 10), name, COUNT(*) FROM analytics WHERE received >= $1 AND received < $2 "
           "GROUP BY 1, 2",
           [](const pqxx::row& r, DayActivity& d) {
             d.eventsByName[Text(r[1])] = I64(r[2]);
             d.events += I64(r[2]);
           });
      each("SELECT substr(created, 1, 10), COUNT(*) FROM flags WHERE created >= $1 AND created < $2 GROUP BY 1",
           [](const pqxx::row& r, DayActivity& d) { d.flags = I64(r[1]); });
      std::vector<DayActivity> out = tally.take();
      // This runs last because addLogins only fills in days that are already in the list.
      addLogins(out, fromDay, toDay);
      return out;
    });
  }

  // Storing a day again overwrites its figures instead of adding to them, so it can be repeated.
  // The login count is left out, since console_logins already holds it.
  void storeDay(const DayActivity& d) override {
    Guard([&] {
      t_->exec_params(
          "INSERT INTO console_days (day, new_players, races, flagged_races, ledger_rows, coins_in, coins_out, gems_in, "
          "gems_out, events, flags) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT (day) DO UPDATE SET "
          "new_players = excluded.new_players, races = excluded.races, flagged_races = excluded.flagged_races, "
          "ledger_rows = excluded.ledger_rows, coins_in = excluded.coins_in, coins_out = excluded.coins_out, "
          "gems_in = excluded.gems_in, gems_out = excluded.gems_out, events = excluded.events, flags = excluded.flags",
          d.day, d.newPlayers, d.races, d.flaggedRaces, d.ledgerRows, d.coinsIn, d.coinsOut, d.gemsIn, d.gemsOut,
          d.events, d.flags);
      for (const auto& [name, n] : d.eventsByName)
        t_->exec_params(
            "INSERT INTO console_day_events (day, name, n) VALUES ($1, $2, $3) ON CONFLICT (day, name) "
            "DO UPDATE SET n = excluded.n",
            d.day, name, n);
    });
  }

  // Reports the database's size and, for each table in kStoreTables, a row figure and the bytes it
  // takes, indexes included.
  StorageFacts storage() override {
    return Guard([&] {
      StorageFacts f;
      f.kind = "postgresql";
      const pqxx::row db =
          t_->exec("SELECT current_database(), current_setting('server_version'), pg_database_size(current_database())")[0];
      f.where = "database " + Text(db[0]) + ", PostgreSQL " + Text(db[1]);
      f.bytes = I64(db[2]);
      for (const char* table : kStoreTables) {
        const std::string name = table;
        // to_regclass gives NULL for a table that does not exist, so no row matches and the table
        // is skipped without an error that would end the transaction.
        const pqxx::result r = t_->exec_params(
            "SELECT c.reltuples::bigint, pg_total_relation_size(c.oid) FROM pg_class AS c "
            "WHERE c.oid = to_regclass($1)",
            name);
        if (r.empty()) continue;
        // The planner's estimate is the starting point, being free to read. A table with a growing
        // id uses its highest id instead, and a full count is made only where the estimate is
        // negative, PostgreSQL's sign that it has none yet. Table names cannot be query
        // parameters, so they are joined into the SQL and must come from the fixed list.
        int64_t rows = I64(r[0][0]);
        if (const char* id = GrowingIdColumn(name))
          rows = I64(t_->exec("SELECT COALESCE(MAX(" + std::string(id) + "), 0) FROM " + name)[0][0]);
        else if (rows < 0)
          rows = I64(t_->exec("SELECT COUNT(*) FROM " + name)[0][0]);
        f.tables.push_back({name, rows, I64(r[0][1])});
      }
      return f;
    });
  }

 private:
  // The callers differ only in their SQL and parameters, so each passes a lambda that binds its
  // own. It runs inside Guard, which covers both the query and the reading of rows.
  template <class Run>
  std::vector<RaceEntry> raceList(const std::string& sql, Run run) {
    return Guard([&] {
      std::vector<RaceEntry> out;
      for (const pqxx::row r : run(sql)) out.push_back(ReadRace(r));
      return out;
    });
  }

  // Adds up the shards of each day: counts of 4 and 7 in two shards make 11 logins. A day without
  // any gets 0, and days not in `days` are ignored. Both callers already run it inside their
  // Guard.
  void addLogins(std::vector<DayActivity>& days, const std::string& fromDay, const std::string& toDay) {
    std::map<std::string, int64_t> n;
    for (const pqxx::row r : t_->exec_params(
             "SELECT day, SUM(n) FROM console_logins WHERE day >= $1 AND day <= $2 GROUP BY day", fromDay, toDay))
      n[Text(r[0])] = I64(r[1]);
    for (DayActivity& d : days) d.logins = n.count(d.day) ? n[d.day] : 0;
  }

  PostgresConsoleStore& store_;
  // Must stay declared before t_, which is built from this connection in the constructor and has
  // to be destroyed before it.
  std::unique_ptr<PostgresConsoleStore::Connection> c_;
  std::unique_ptr<pqxx::work> t_;
};

// Connects and sets up the schema straight away, so a wrong URL or a missing game table shows as a
// StoreError here and not at the first request.
PostgresConsoleStore::PostgresConsoleStore(std::string url) : url_(std::move(url)) {
  auto c = Guard([&] { return std::make_unique<Connection>(url_); });
  Guard([&] {
    pqxx::work t(c->conn);
    // Processes that start together make the tables once: the others wait here and then find them.
    t.exec("SELECT pg_advisory_xact_lock(7177022)");
    for (const char* sql : kSchema) t.exec(sql);
    // The whole schema goes in as one transaction, so a failing statement leaves none of it
    // behind. The commit also frees the advisory lock, by which time the tables are visible to
    // those waiting.
    t.commit();
  });
  // The set-up connection becomes the first one in the pool; its transaction has already ended
  // with the lambda above.
  release(std::move(c));
}

// Defined here because destroying the pooled pointers needs the full Connection type.
PostgresConsoleStore::~PostgresConsoleStore() = default;

// Reuses the connection returned last, or opens a new one. There is no upper limit: the pool grows
// to the largest number of transactions ever open at once.
std::unique_ptr<PostgresConsoleStore::Connection> PostgresConsoleStore::acquire() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  // The lock is released before connecting, so a slow connection attempt does not hold up threads
  // that could use or return a pooled one.
  return Guard([&] { return std::make_unique<Connection>(url_); });
}

// A closed connection is dropped here, and a later acquire() opens a fresh one in its place.
void PostgresConsoleStore::release(std::unique_ptr<Connection> c) {
  if (!c || !c->conn.is_open()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  idle_.push_back(std::move(c));
}

// The argument has no effect: every transaction here is an ordinary read-write one.
std::unique_ptr<ConsoleTx> PostgresConsoleStore::begin(bool) {
  return std::make_unique<PostgresConsoleTx>(*this, acquire());
}

}  // namespace vq::server
