/*
 * Keeps the store's records in one SQLite file. begin() takes a connection from a pool and wraps
 * it in a SqliteTx, which holds the store's writer mutex and an open write transaction until it is
 * destroyed, so transactions of one process run one after another. Work lasts only if commit()
 * succeeds; otherwise the destructor rolls it back, and in both cases the connection returns to
 * the pool. Statements are cached per connection and shared by the methods of a transaction. A
 * background thread with its own connection moves the write-ahead log into the main file, so that
 * requests do not pay for it.
 */
#include "store/SqliteStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "store/RowSummary.h"

namespace vq::server {

namespace {

// Run in full at each start, so each entry has to be harmless when its table or index is already
// there; changing a CREATE TABLE here does not alter a table that exists. The UNIQUE and PRIMARY
// KEY column lists are also the targets of the ON CONFLICT clauses below: SQLite refuses to
// prepare such a statement when no unique constraint matches its target, so change both together.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players (uid INTEGER PRIMARY KEY AUTOINCREMENT, uname TEXT NOT NULL DEFAULT '', "
    "avatar INTEGER NOT NULL DEFAULT 1, exp INTEGER NOT NULL DEFAULT 0, gem INTEGER NOT NULL DEFAULT 0, "
    "coin INTEGER NOT NULL DEFAULT 0, dress TEXT NOT NULL DEFAULT '{}', created TEXT NOT NULL, "
    "snapshot_time TEXT NOT NULL DEFAULT '1970-01-01 00:00:00', flagged INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS devices (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "did TEXT NOT NULL, model TEXT NOT NULL DEFAULT '', ver TEXT NOT NULL DEFAULT '', width INTEGER NOT NULL DEFAULT 0, "
    "height INTEGER NOT NULL DEFAULT 0, token_hash TEXT NOT NULL UNIQUE, created TEXT NOT NULL, "
    "last_login TEXT NOT NULL, UNIQUE (uid, did))",
    "CREATE TABLE IF NOT EXISTS bookings (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "device INTEGER NOT NULL, local_id INTEGER NOT NULL, event INTEGER NOT NULL, type INTEGER NOT NULL, "
    "delta INTEGER NOT NULL, result INTEGER NOT NULL, note TEXT NOT NULL, time TEXT NOT NULL, time_local TEXT NOT NULL, "
    "sum TEXT NOT NULL, ver TEXT NOT NULL, received TEXT NOT NULL, flag TEXT NOT NULL DEFAULT '', "
    "UNIQUE (uid, device, local_id))",
    "CREATE INDEX IF NOT EXISTS bookings_chain ON bookings (uid, device, type, local_id)",
    "CREATE TABLE IF NOT EXISTS levels (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "device INTEGER NOT NULL, local_id INTEGER NOT NULL, level INTEGER NOT NULL, way_dire INTEGER NOT NULL, "
    "scene INTEGER NOT NULL, weather INTEGER NOT NULL, pass INTEGER NOT NULL, score INTEGER NOT NULL, "
    "duration INTEGER NOT NULL, bike INTEGER NOT NULL, boosters TEXT NOT NULL, inter_ad INTEGER NOT NULL, "
    "meters INTEGER NOT NULL, remain INTEGER NOT NULL, revive_num INTEGER NOT NULL, revive_ad INTEGER NOT NULL, "
    "revive_gem INTEGER NOT NULL, revive_cant INTEGER NOT NULL, start_time_local TEXT NOT NULL, "
    "end_time_local TEXT NOT NULL, start_time TEXT NOT NULL, end_time TEXT NOT NULL, ver TEXT NOT NULL, "
    "received TEXT NOT NULL, flag TEXT NOT NULL DEFAULT '', UNIQUE (uid, local_id))",
    "CREATE TABLE IF NOT EXISTS best_daily (level INTEGER NOT NULL, day INTEGER NOT NULL, uid INTEGER NOT NULL, "
    "score INTEGER NOT NULL, rank_key INTEGER NOT NULL, time TEXT NOT NULL, PRIMARY KEY (level, day, uid))",
    // A day of a board is read in this index's order and from it alone; the players' rows give the names.
    "CREATE INDEX IF NOT EXISTS best_daily_board ON best_daily (level, day, rank_key, time, uid, score)",
    "CREATE TABLE IF NOT EXISTS login_claims (uid INTEGER NOT NULL, day INTEGER NOT NULL, day_idx INTEGER NOT NULL, "
    "streak INTEGER NOT NULL, row_count INTEGER NOT NULL, PRIMARY KEY (uid, day))",
    "CREATE TABLE IF NOT EXISTS flags (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, kind TEXT NOT NULL, "
    "row_id INTEGER NOT NULL, reason TEXT NOT NULL, created TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS flags_uid ON flags (uid)",
    "CREATE TABLE IF NOT EXISTS analytics (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
    "device INTEGER NOT NULL, client_id INTEGER, name TEXT NOT NULL, params TEXT NOT NULL, time TEXT NOT NULL, "
    "received TEXT NOT NULL, UNIQUE (uid, device, client_id))",
    "CREATE TABLE IF NOT EXISTS rate_counters (counter_key TEXT NOT NULL, win INTEGER NOT NULL, n INTEGER NOT NULL, "
    "PRIMARY KEY (counter_key, win))",
    "CREATE INDEX IF NOT EXISTS rate_counters_win ON rate_counters (win)",
    // The board of races the server re-rode from their replays, kept like best_daily.
    "CREATE TABLE IF NOT EXISTS best_daily_verified (level INTEGER NOT NULL, day INTEGER NOT NULL, "
    "uid INTEGER NOT NULL, score INTEGER NOT NULL, rank_key INTEGER NOT NULL, time TEXT NOT NULL, "
    "PRIMARY KEY (level, day, uid))",
    "CREATE INDEX IF NOT EXISTS best_daily_verified_board ON best_daily_verified (level, day, rank_key, time, uid, score)",
    "CREATE TABLE IF NOT EXISTS replays (level_id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, build TEXT NOT NULL, "
    "replay TEXT NOT NULL, received TEXT NOT NULL, state INTEGER NOT NULL DEFAULT 0, detail TEXT NOT NULL DEFAULT '', "
    "checking_since TEXT NOT NULL DEFAULT '', checked TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX IF NOT EXISTS replays_waiting ON replays (state, level_id)",
};

// Runs f and turns SQLite's exceptions into StoreError, so callers of the store need not know the
// library. Other exceptions pass through unchanged. The result type is that of f, which is why
// lambdas that may return nullopt spell out their return type.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const SQLite::Exception& e) {
    throw StoreError(std::string("sqlite: ") + e.what());
  }
}

}  // namespace

// One open database with its prepared statements. OPEN_NOMUTEX turns off SQLite's own locking of
// the connection, so only one thread at a time may use it; the pool ensures this by handing each
// connection to a single owner. The last constructor argument is the busy timeout: a statement
// waits up to 10000 ms for a lock held elsewhere before it fails.
struct SqliteStore::Connection {
  explicit Connection(const std::string& path)
      : db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, 10000) {
    db.exec("PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL syncs at checkpoints instead of at each commit. A power loss may drop the
    // latest commits but does not corrupt the file.
    db.exec("PRAGMA synchronous=NORMAL");
    // A negative size is in KiB, so each pooled connection may cache about 32 MB of pages.
    db.exec("PRAGMA cache_size=-32000");
    db.exec("PRAGMA temp_store=MEMORY");
    // Commits no longer checkpoint by themselves; checkpointLoop does it. Without that thread the
    // log would keep growing while the store is open.
    db.exec("PRAGMA wal_autocheckpoint=0");
    // Pages are read from the mapped file instead of one read call each.
    db.exec("PRAGMA mmap_size=268435456");
  }

  // Statements are prepared once per connection and re-bound; the key is the text's address.
  SQLite::Statement& prepared(const char* sql) {
    // Lookup compares pointers, not characters, so sql must be a string literal or other text that
    // stays at its address for the life of the connection. A temporary buffer could later share an
    // address with different SQL and fetch the wrong statement.
    auto it = cache.find(sql);
    if (it == cache.end()) it = cache.emplace(sql, std::make_unique<SQLite::Statement>(db, sql)).first;
    SQLite::Statement& s = *it->second;
    // A statement must be reset before it can be bound again, and earlier methods may have left it
    // on a row. tryReset ignores the error of a previous failed step, where reset would throw it
    // again here. Asking for the same text twice gives the same statement, so the second call ends
    // any reading still going on through the first.
    s.tryReset();
    s.clearBindings();
    return s;
  }

  // Declared before the cache so that it is destroyed after it: the statements have to be
  // finalized before their database closes.
  SQLite::Database db;
  std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> cache;
};

// One write transaction on one connection. Every method works inside it, so a series of calls is
// stored as a whole or not at all.
class SqliteTx final : public StoreTx {
 public:
  // Members are initialized in the order they are declared, so the writer mutex is held before
  // BEGIN IMMEDIATE runs. IMMEDIATE takes the database's write lock at once, so a read followed by
  // a write cannot fail halfway because another process wrote in between. If BEGIN throws, the
  // destructor does not run: the mutex is unlocked and the connection is closed instead of going
  // back to the pool.
  SqliteTx(SqliteStore& store, std::unique_ptr<SqliteStore::Connection> c)
      : store_(store), c_(std::move(c)), turn_(store.writer_) {
    Guard([&] { c_->db.exec("BEGIN IMMEDIATE"); });
  }

  // Rolls back unless commit() succeeded, which also covers a COMMIT that threw.
  ~SqliteTx() override {
    if (!done_) {
      try {
        c_->db.exec("ROLLBACK");
      } catch (const SQLite::Exception&) {
        // A failed statement may already have ended the transaction; the connection stays usable.
      }
    }
    // A pooled connection must not carry a half-read statement, which would keep an old view of
    // the database open and hold back checkpoints.
    for (auto& [sql, s] : c_->cache) s->tryReset();
    // The connection is back in the pool before turn_ unlocks, since members are destroyed after
    // this body. The next transaction can therefore find it there.
    store_.release(std::move(c_));
  }

  void commit() override {
    // Lookups such as findDevice return while their statement still stands on a row. Resetting
    // them first lets COMMIT end the read as well as the write.
    for (auto& [sql, s] : c_->cache) s->tryReset();
    Guard([&] { c_->db.exec("COMMIT"); });
    // Reached only when COMMIT did not throw; until then the destructor still owes a rollback.
    done_ = true;
  }

  // Adds one to the counter of this key and window and returns the new value, in a single
  // statement: the first call gives 1, the next 2. The count belongs to the transaction, so a
  // rollback takes it back.
  int64_t countRequest(const std::string& key, int64_t window) override {
    return Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO rate_counters (counter_key, win, n) VALUES (?, ?, 1) "
          "ON CONFLICT (counter_key, win) DO UPDATE SET n = n + 1 RETURNING n");
      s.bind(1, key);
      s.bind(2, window);
      s.executeStep();
      const int64_t n = s.getColumn(0).getInt64();
      // The value is copied out first because the row is gone after the reset. SQLite makes all
      // changes of a RETURNING statement before it hands out the first row, so stopping here loses
      // nothing.
      s.reset();
      if (n == 1) {
        // The first request of a window clears windows that can no longer count.
        auto& d = c_->prepared("DELETE FROM rate_counters WHERE win < ?");
        // Keeps the current and the previous window: with window 100, rows below 99 are deleted.
        // This runs on the first request of each key in a window, not once per window, and clears
        // old rows of all keys.
        d.bind(1, window - 1);
        d.exec();
      }
      return n;
    });
  }

  // Only the creation time is given; the other columns take the schema's defaults. AUTOINCREMENT
  // keeps the uid of a deleted player from being handed out again.
  int64_t createPlayer(const std::string& now) override {
    return Guard([&] {
      auto& s = c_->prepared("INSERT INTO players (created) VALUES (?) RETURNING uid");
      s.bind(1, now);
      s.executeStep();
      const int64_t uid = s.getColumn(0).getInt64();
      s.reset();
      return uid;
    });
  }

  // A plain insert: a second row for the same uid and did, or a token hash already in use,
  // violates a UNIQUE constraint and throws StoreError. For a device that findDevice knows, use
  // renewDevice.
  int64_t createDevice(int64_t uid, const DeviceLogin& l, const std::string& tokenHash,
                       const std::string& now) override {
    return Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO devices (uid, did, model, ver, width, height, token_hash, created, last_login) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
      s.bind(1, uid);
      s.bind(2, l.did);
      s.bind(3, l.model);
      s.bind(4, l.ver);
      s.bind(5, l.width);
      s.bind(6, l.height);
      s.bind(7, tokenHash);
      s.bind(8, now);
      s.bind(9, now);
      s.executeStep();
      const int64_t id = s.getColumn(0).getInt64();
      s.reset();
      return id;
    });
  }

  std::optional<int64_t> findDevice(int64_t uid, const std::string& did) override {
    return Guard([&]() -> std::optional<int64_t> {
      auto& s = c_->prepared("SELECT id FROM devices WHERE uid = ? AND did = ?");
      s.bind(1, uid);
      s.bind(2, did);
      // No reset is needed on either way out, because prepared() and the end of the transaction
      // both do it.
      if (!s.executeStep()) return std::nullopt;
      return s.getColumn(0).getInt64();
    });
  }

  // Replaces the token hash in place, so findToken no longer finds the device by its former token.
  // The row keeps its id, did and creation time, and rows that refer to the device stay valid.
  void renewDevice(int64_t deviceId, const DeviceLogin& l, const std::string& tokenHash,
                   const std::string& now) override {
    Guard([&] {
      auto& s = c_->prepared(
          "UPDATE devices SET token_hash = ?, model = ?, ver = ?, width = ?, height = ?, last_login = ? WHERE id = ?");
      s.bind(1, tokenHash);
      s.bind(2, l.model);
      s.bind(3, l.ver);
      s.bind(4, l.width);
      s.bind(5, l.height);
      s.bind(6, now);
      s.bind(7, deviceId);
      s.exec();
    });
  }

  // Matches the stored hash exactly; the caller passes the hash, not the token itself. The UNIQUE
  // constraint on token_hash means at most one device can answer.
  std::optional<Identity> findToken(const std::string& tokenHash) override {
    return Guard([&]() -> std::optional<Identity> {
      auto& s = c_->prepared("SELECT uid, id FROM devices WHERE token_hash = ?");
      s.bind(1, tokenHash);
      if (!s.executeStep()) return std::nullopt;
      return Identity{s.getColumn(0).getInt64(), s.getColumn(1).getInt64()};
    });
  }

  // Columns are read by position, so the SELECT list and the getColumn numbers must change
  // together.
  std::optional<PlayerRecord> findPlayer(int64_t uid) override {
    return Guard([&]() -> std::optional<PlayerRecord> {
      auto& s = c_->prepared(
          "SELECT uid, uname, avatar, exp, gem, coin, dress, created, snapshot_time, flagged FROM players WHERE uid = ?");
      s.bind(1, uid);
      if (!s.executeStep()) return std::nullopt;
      PlayerRecord p;
      p.uid = s.getColumn(0).getInt64();
      p.uname = s.getColumn(1).getString();
      p.avatar = s.getColumn(2).getInt();
      p.exp = s.getColumn(3).getInt64();
      p.gem = s.getColumn(4).getInt64();
      p.coin = s.getColumn(5).getInt64();
      p.dress = s.getColumn(6).getString();
      p.created = s.getColumn(7).getString();
      p.snapshotTime = s.getColumn(8).getString();
      p.flagged = s.getColumn(9).getInt() != 0;
      return p;
    });
  }

  // Overwrites the wallet and profile with the uploaded values; the flag and creation time stay as
  // they are. An unknown uid changes no row and raises no error.
  void saveSnapshot(int64_t uid, const Snapshot& v, const std::string& now) override {
    Guard([&] {
      auto& s = c_->prepared(
          "UPDATE players SET gem = ?, coin = ?, uname = ?, avatar = ?, dress = ?, exp = ?, snapshot_time = ? "
          "WHERE uid = ?");
      s.bind(1, v.gem);
      s.bind(2, v.coin);
      s.bind(3, v.uname);
      s.bind(4, v.avatar);
      s.bind(5, v.dress);
      s.bind(6, v.exp);
      s.bind(7, now);
      s.bind(8, uid);
      s.exec();
    });
  }

  // Records the reason, marks the player and removes their rows from both boards, all in the
  // caller's transaction. Each call adds another flags row, so a player can collect several
  // reasons. The mark must be set along with the deletions, because offerBest and
  // offerVerifiedBest check it to keep the player from coming back.
  void flagPlayer(int64_t uid, const std::string& kind, int64_t rowId, const std::string& reason,
                  const std::string& now) override {
    Guard([&] {
      auto& f = c_->prepared("INSERT INTO flags (uid, kind, row_id, reason, created) VALUES (?, ?, ?, ?, ?)");
      f.bind(1, uid);
      f.bind(2, kind);
      f.bind(3, rowId);
      f.bind(4, reason);
      f.bind(5, now);
      f.exec();
      auto& p = c_->prepared("UPDATE players SET flagged = 1 WHERE uid = ?");
      p.bind(1, uid);
      p.exec();
      auto& b = c_->prepared("DELETE FROM best_daily WHERE uid = ?");
      b.bind(1, uid);
      b.exec();
      auto& v = c_->prepared("DELETE FROM best_daily_verified WHERE uid = ?");
      v.bind(1, uid);
      v.exec();
    });
  }

  std::optional<int64_t> findBooking(int64_t uid, int64_t device, int64_t localId) override {
    return Guard([&]() -> std::optional<int64_t> {
      auto& s = c_->prepared("SELECT id FROM bookings WHERE uid = ? AND device = ? AND local_id = ?");
      s.bind(1, uid);
      s.bind(2, device);
      s.bind(3, localId);
      if (!s.executeStep()) return std::nullopt;
      return s.getColumn(0).getInt64();
    });
  }

  // Finds the balance that the row localId should follow on from: the result of the nearest lower
  // local id of the same player, device and type. Gaps are allowed: with ids 3, 5 and 9 stored,
  // asking for 9 gives the result of 5, and asking for 3 gives nullopt. The bookings_chain index
  // lets this read a single entry.
  std::optional<int64_t> previousResult(int64_t uid, int64_t device, int type, int64_t localId) override {
    return Guard([&]() -> std::optional<int64_t> {
      auto& s = c_->prepared(
          "SELECT result FROM bookings WHERE uid = ? AND device = ? AND type = ? AND local_id < ? "
          "ORDER BY local_id DESC LIMIT 1");
      s.bind(1, uid);
      s.bind(2, device);
      s.bind(3, type);
      s.bind(4, localId);
      if (!s.executeStep()) return std::nullopt;
      return s.getColumn(0).getInt64();
    });
  }

  // Returns the new row's id, or nullopt when (uid, device, local_id) is already stored. In that
  // case the first version stays untouched, so a client may send the same row again.
  std::optional<int64_t> insertBooking(const BookingRow& r) override {
    return Guard([&]() -> std::optional<int64_t> {
      auto& s = c_->prepared(
          "INSERT INTO bookings (uid, device, local_id, event, type, delta, result, note, time, time_local, sum, ver, "
          "received, flag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
          "ON CONFLICT (uid, device, local_id) DO NOTHING RETURNING id");
      s.bind(1, r.uid);
      s.bind(2, r.device);
      s.bind(3, r.localId);
      s.bind(4, r.event);
      s.bind(5, r.type);
      s.bind(6, r.delta);
      s.bind(7, r.result);
      s.bind(8, r.note);
      s.bind(9, r.time);
      s.bind(10, r.timeLocal);
      s.bind(11, r.sum);
      s.bind(12, r.ver);
      s.bind(13, r.received);
      s.bind(14, r.flag);
      // DO NOTHING yields no RETURNING row, which is how a duplicate shows here.
      if (!s.executeStep()) return std::nullopt;
      const int64_t id = s.getColumn(0).getInt64();
      s.reset();
      return id;
    });
  }

  int64_t countBookings(int64_t uid) override {
    return Guard([&] {
      auto& s = c_->prepared("SELECT COUNT(*) FROM bookings WHERE uid = ?");
      s.bind(1, uid);
      // COUNT without GROUP BY gives exactly one row, even for a player without bookings, so the
      // step's result needs no check.
      s.executeStep();
      return s.getColumn(0).getInt64();
    });
  }

  std::optional<ClaimRecord> claimOn(int64_t uid, int64_t day) override {
    return claim("SELECT day, day_idx, streak, row_count FROM login_claims WHERE uid = ? AND day = ?", uid, day);
  }

  // The nearest claim strictly before the day, however far back it lies; the caller compares the
  // days to tell whether a streak goes on.
  std::optional<ClaimRecord> claimBefore(int64_t uid, int64_t day) override {
    return claim(
        "SELECT day, day_idx, streak, row_count FROM login_claims WHERE uid = ? AND day < ? ORDER BY day DESC LIMIT 1",
        uid, day);
  }

  std::optional<ClaimRecord> latestClaim(int64_t uid) override {
    return Guard([&]() -> std::optional<ClaimRecord> {
      auto& s = c_->prepared("SELECT day, day_idx, streak, row_count FROM login_claims WHERE uid = ? ORDER BY day DESC LIMIT 1");
      s.bind(1, uid);
      if (!s.executeStep()) return std::nullopt;
      return ClaimRecord{s.getColumn(0).getInt64(), s.getColumn(1).getInt(), s.getColumn(2).getInt(),
                         s.getColumn(3).getInt()};
    });
  }

  // The first call for a day stores day_idx and streak with a count of 1; later calls only raise
  // the count. Recording streak 4 and then 5 on the same day leaves streak 4 with row_count 2.
  void recordClaim(int64_t uid, int64_t day, int dayIdx, int streak) override {
    Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO login_claims (uid, day, day_idx, streak, row_count) VALUES (?, ?, ?, ?, 1) "
          "ON CONFLICT (uid, day) DO UPDATE SET row_count = row_count + 1");
      s.bind(1, uid);
      s.bind(2, day);
      s.bind(3, dayIdx);
      s.bind(4, streak);
      s.exec();
    });
  }

  // A race is identified without its device, unlike a booking, so a player's local ids must be
  // unique across their devices.
  std::optional<int64_t> findLevel(int64_t uid, int64_t localId) override {
    return Guard([&]() -> std::optional<int64_t> {
      auto& s = c_->prepared("SELECT id FROM levels WHERE uid = ? AND local_id = ?");
      s.bind(1, uid);
      s.bind(2, localId);
      if (!s.executeStep()) return std::nullopt;
      return s.getColumn(0).getInt64();
    });
  }

  // Works like insertBooking: the new id, or nullopt when the player already has a race with this
  // local id.
  std::optional<int64_t> insertLevel(const LevelRow& r) override {
    return Guard([&]() -> std::optional<int64_t> {
      auto& s = c_->prepared(
          "INSERT INTO levels (uid, device, local_id, level, way_dire, scene, weather, pass, score, duration, bike, "
          "boosters, inter_ad, meters, remain, revive_num, revive_ad, revive_gem, revive_cant, start_time_local, "
          "end_time_local, start_time, end_time, ver, received, flag) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
          "ON CONFLICT (uid, local_id) DO NOTHING RETURNING id");
      // The bindings follow the column list of the INSERT, 26 in all. A new column needs its name,
      // a placeholder and a bind at the same position.
      int i = 1;
      s.bind(i++, r.uid);
      s.bind(i++, r.device);
      s.bind(i++, r.localId);
      s.bind(i++, r.level);
      s.bind(i++, r.wayDire);
      s.bind(i++, r.scene);
      s.bind(i++, r.weather);
      s.bind(i++, r.pass);
      s.bind(i++, r.score);
      s.bind(i++, r.duration);
      s.bind(i++, r.bike);
      s.bind(i++, r.boosters);
      s.bind(i++, r.interAd);
      s.bind(i++, r.meters);
      s.bind(i++, r.remain);
      s.bind(i++, r.reviveNum);
      s.bind(i++, r.reviveAd);
      s.bind(i++, r.reviveGem);
      s.bind(i++, r.reviveCant);
      s.bind(i++, r.startTimeLocal);
      s.bind(i++, r.endTimeLocal);
      s.bind(i++, r.startTime);
      s.bind(i++, r.endTime);
      s.bind(i++, r.ver);
      s.bind(i++, r.received);
      s.bind(i++, r.flag);
      if (!s.executeStep()) return std::nullopt;
      const int64_t id = s.getColumn(0).getInt64();
      s.reset();
      return id;
    });
  }

  // Stores the best if the player has none for that level and day or if the new rank key is
  // strictly lower. With -500 stored, -620 replaces it, while another -500 does not, so the time
  // already stored stays. For a flagged player the SELECT yields no row, so nothing is inserted or
  // updated. Numbered parameters let ?3 serve twice with one bind.
  void offerBest(const BestOffer& o) override {
    offer("INSERT INTO best_daily (level, day, uid, score, rank_key, time) SELECT ?1, ?2, ?3, ?4, ?5, ?6 "
          "WHERE NOT EXISTS (SELECT 1 FROM players WHERE uid = ?3 AND flagged = 1) "
          "ON CONFLICT (level, day, uid) DO UPDATE SET score = excluded.score, rank_key = excluded.rank_key, "
          "time = excluded.time WHERE excluded.rank_key < best_daily.rank_key",
          o);
  }

  // The same rules on the table of re-ridden races. boardRows marks a row verified only if rank
  // key and time are equal in both tables, so a race must be offered here with the same values as
  // to offerBest.
  void offerVerifiedBest(const BestOffer& o) override {
    offer("INSERT INTO best_daily_verified (level, day, uid, score, rank_key, time) SELECT ?1, ?2, ?3, ?4, ?5, ?6 "
          "WHERE NOT EXISTS (SELECT 1 FROM players WHERE uid = ?3 AND flagged = 1) "
          "ON CONFLICT (level, day, uid) DO UPDATE SET score = excluded.score, rank_key = excluded.rank_key, "
          "time = excluded.time WHERE excluded.rank_key < best_daily_verified.rank_key",
          o);
  }

  // Visits the bests of the days fromDay to toDay, both included, best first. The limit applies to
  // each day, so three days with perDay 100 can give 300 rows, and a player with bests on several
  // days appears once for each. If fromDay is after toDay, nothing is visited.
  void boardRows(int level, int64_t fromDay, int64_t toDay, int perDay, bool verifiedOnly,
                 const std::function<bool(const RankEntry&)>& visit) override {
    Guard([&] {
      // Each day is a short walk of the board's index; the days are then merged. A row of the whole board
      // is verified when the re-ridden board holds the same best for that player and day.
      auto& s = verifiedOnly
                    ? c_->prepared(
                          "SELECT b.rank_key, b.uid, b.score, b.time, p.uname, p.avatar, p.exp, 1 FROM "
                          "best_daily_verified AS b INDEXED BY best_daily_verified_board JOIN players AS p ON "
                          "p.uid = b.uid WHERE b.level = ? AND b.day = ? AND p.flagged = 0 ORDER BY b.rank_key, "
                          "b.time LIMIT ?")
                    : c_->prepared(
                          "SELECT b.rank_key, b.uid, b.score, b.time, p.uname, p.avatar, p.exp, v.uid IS NOT NULL "
                          "FROM best_daily AS b INDEXED BY best_daily_board JOIN players AS p ON p.uid = b.uid "
                          "LEFT JOIN best_daily_verified AS v ON v.level = b.level AND v.day = b.day AND "
                          "v.uid = b.uid AND v.rank_key = b.rank_key AND v.time = b.time "
                          "WHERE b.level = ? AND b.day = ? AND p.flagged = 0 ORDER BY b.rank_key, b.time LIMIT ?");
      std::vector<RankEntry> rows;
      for (int64_t day = fromDay; day <= toDay; ++day) {
        // A statement that has been stepped takes no new bindings until it is reset, so this comes
        // before the binds of each day.
        s.tryReset();
        s.bind(1, level);
        s.bind(2, day);
        s.bind(3, perDay);
        while (s.executeStep()) {
          RankEntry e;
          e.rankKey = s.getColumn(0).getInt64();
          e.uid = s.getColumn(1).getInt64();
          e.score = s.getColumn(2).getInt64();
          e.time = s.getColumn(3).getString();
          e.uname = s.getColumn(4).getString();
          e.avatar = s.getColumn(5).getInt();
          e.exp = s.getColumn(6).getInt64();
          e.verified = s.getColumn(7).getInt() != 0;
          rows.push_back(std::move(e));
        }
      }
      // The rows are all in memory by now, so the visitor runs with no query open. Stopping early
      // saves visits but no reading.
      s.reset();
      // Days 10 and 11 with keys -900, -700 and -800 come out as -900, -800, -700. The times
      // compare correctly as text because their fixed-width format starts with the year. Rows
      // equal in both stay in day order.
      std::stable_sort(rows.begin(), rows.end(), [](const RankEntry& a, const RankEntry& b) {
        return a.rankKey != b.rankKey ? a.rankKey < b.rankKey : a.time < b.time;
      });
      for (const RankEntry& e : rows)
        if (!visit(e)) break;
    });
  }

  // True if the replay was stored, false if the race already has one; the first upload is kept.
  bool insertReplay(const ReplayRow& r) override {
    return Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO replays (level_id, uid, build, replay, received, state, detail) VALUES (?, ?, ?, ?, ?, ?, ?) "
          "ON CONFLICT (level_id) DO NOTHING");
      s.bind(1, r.levelId);
      s.bind(2, r.uid);
      s.bind(3, r.build);
      s.bind(4, r.replay);
      s.bind(5, r.received);
      s.bind(6, static_cast<int>(r.state));
      s.bind(7, r.detail);
      return s.exec() > 0;
    });
  }

  // Reads the state and origin only. The replay text is not fetched, so the replay field of the
  // result stays empty.
  std::optional<ReplayRow> findReplay(int64_t levelId) override {
    return Guard([&]() -> std::optional<ReplayRow> {
      auto& s = c_->prepared("SELECT uid, build, received, state, detail FROM replays WHERE level_id = ?");
      s.bind(1, levelId);
      if (!s.executeStep()) return std::nullopt;
      ReplayRow r;
      r.levelId = levelId;
      r.uid = s.getColumn(0).getInt64();
      r.build = s.getColumn(1).getString();
      r.received = s.getColumn(2).getString();
      r.state = static_cast<ReplayState>(s.getColumn(3).getInt());
      r.detail = s.getColumn(4).getString();
      return r;
    });
  }

  // Takes the waiting replay with the lowest level id, or one whose check began before staleBefore
  // and was not finished. With staleBefore at 12:05:00, a check begun at 12:03:00 is taken over
  // and one begun at 12:07:00 is left alone. Choosing and marking are one statement, and the claim
  // counts for others once the transaction commits. The 0 and 1 in the SQL are
  // ReplayState::Waiting and Checking.
  std::optional<ReplayJob> claimReplay(const std::string& now, const std::string& staleBefore) override {
    return Guard([&]() -> std::optional<ReplayJob> {
      auto& c = c_->prepared(
          "UPDATE replays SET state = 1, checking_since = ?1 WHERE level_id = (SELECT level_id FROM replays "
          "WHERE state = 0 OR (state = 1 AND checking_since < ?2) ORDER BY level_id LIMIT 1) RETURNING level_id");
      c.bind(1, now);
      c.bind(2, staleBefore);
      if (!c.executeStep()) return std::nullopt;
      const int64_t levelId = c.getColumn(0).getInt64();
      c.reset();
      auto& s = c_->prepared(
          "SELECT r.replay, l.uid, l.device, l.local_id, l.level, l.way_dire, l.scene, l.weather, l.pass, l.score, "
          "l.duration, l.bike, l.meters, l.end_time, l.received, l.flag FROM replays AS r JOIN levels AS l ON "
          "l.id = r.level_id WHERE r.level_id = ?");
      s.bind(1, levelId);
      if (!s.executeStep()) return std::nullopt;
      ReplayJob j;
      j.levelId = levelId;
      j.replay = s.getColumn(0).getString();
      // Only the columns selected above are filled; the boosters, revive counts, start times and
      // version keep their defaults.
      LevelRow& l = j.race;
      l.uid = s.getColumn(1).getInt64();
      l.device = s.getColumn(2).getInt64();
      l.localId = s.getColumn(3).getInt64();
      l.level = s.getColumn(4).getInt();
      l.wayDire = s.getColumn(5).getInt();
      l.scene = s.getColumn(6).getInt();
      l.weather = s.getColumn(7).getInt();
      l.pass = s.getColumn(8).getInt();
      l.score = s.getColumn(9).getInt64();
      l.duration = s.getColumn(10).getInt64();
      l.bike = s.getColumn(11).getInt();
      l.meters = s.getColumn(12).getInt64();
      l.endTime = s.getColumn(13).getString();
      l.received = s.getColumn(14).getString();
      l.flag = s.getColumn(15).getString();
      return j;
    });
  }

  // Stores the outcome and the time of the check. Clearing checking_since ends the claim made by
  // claimReplay.
  void finishReplay(int64_t levelId, ReplayState state, const std::string& detail, const std::string& now) override {
    Guard([&] {
      auto& s = c_->prepared(
          "UPDATE replays SET state = ?, detail = ?, checked = ?, checking_since = '' WHERE level_id = ?");
      s.bind(1, static_cast<int>(state));
      s.bind(2, detail);
      s.bind(3, now);
      s.bind(4, levelId);
      s.exec();
    });
  }

  // The position in the result is the ReplayState value. GROUP BY gives no row for a state without
  // replays, so the zeros set here stay: 3 waiting and 7 verified give 3, 0, 7, 0, 0.
  std::vector<int64_t> replayCounts() override {
    return Guard([&] {
      std::vector<int64_t> counts(5, 0);
      auto& s = c_->prepared("SELECT state, COUNT(*) FROM replays GROUP BY state");
      while (s.executeStep()) {
        const int st = s.getColumn(0).getInt();
        // The range check keeps a state value outside the enum from writing past the vector.
        if (st >= 0 && st < 5) counts[static_cast<size_t>(st)] = s.getColumn(1).getInt64();
      }
      return counts;
    });
  }

  // Returns false when the device already sent an event with this client id.
  bool insertAnalytics(const Identity& who, const AnalyticsEvent& e, const std::string& now) override {
    return Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO analytics (uid, device, client_id, name, params, time, received) VALUES (?, ?, ?, ?, ?, ?, ?) "
          "ON CONFLICT (uid, device, client_id) DO NOTHING");
      s.bind(1, who.uid);
      s.bind(2, who.deviceId);
      // Without an id the column is bound to NULL. SQLite treats NULLs as distinct in a UNIQUE
      // constraint, so such events are stored each time, repeated or not.
      if (e.clientId)
        s.bind(3, *e.clientId);
      else
        s.bind(3);
      s.bind(4, e.name);
      s.bind(5, e.params);
      s.bind(6, e.time);
      s.bind(7, now);
      return s.exec() > 0;
    });
  }

  // Lists each flagged player with their flags in the order they were raised. The join to bookings
  // or levels depends on the flag's kind, so at most one of the two has values.
  std::vector<FlaggedPlayer> flaggedPlayers() override {
    return Guard([&] {
      auto& s = c_->prepared(
          "SELECT p.uid, p.uname, f.kind, f.row_id, f.reason, f.created, b.local_id, b.event, b.type, b.delta, "
          "b.result, l.local_id, l.level, l.pass, l.score, l.duration, l.meters FROM flags AS f "
          "JOIN players AS p ON p.uid = f.uid LEFT JOIN bookings AS b ON f.kind = 'booking' AND b.id = f.row_id "
          "LEFT JOIN levels AS l ON f.kind = 'level' AND l.id = f.row_id WHERE p.flagged = 1 ORDER BY p.uid, f.id");
      std::vector<FlaggedPlayer> out;
      while (s.executeStep()) {
        const int64_t uid = s.getColumn(0).getInt64();
        // Rows arrive sorted by uid, so a change of uid starts a new player: rows for 7, 7 and 9
        // give two entries, the first with two flags. Without that ORDER BY, a player could be
        // listed more than once.
        if (out.empty() || out.back().uid != uid) out.push_back({uid, s.getColumn(1).getString(), {}});
        FlagRecord f;
        f.kind = s.getColumn(2).getString();
        f.rowId = s.getColumn(3).getInt64();
        f.reason = s.getColumn(4).getString();
        f.created = s.getColumn(5).getString();
        // local_id is NOT NULL in both tables, so a null here means that the join found no row. If
        // neither table has one, the summary stays empty.
        if (!s.getColumn(6).isNull())
          f.row = BookingSummary(s.getColumn(6).getInt64(), s.getColumn(7).getInt(), s.getColumn(8).getInt(),
                                 s.getColumn(9).getInt64(), s.getColumn(10).getInt64());
        else if (!s.getColumn(11).isNull())
          f.row = LevelSummary(s.getColumn(11).getInt64(), s.getColumn(12).getInt(), s.getColumn(13).getInt(),
                               s.getColumn(14).getInt64(), s.getColumn(15).getInt64(), s.getColumn(16).getInt64());
        out.back().flags.push_back(std::move(f));
      }
      return out;
    });
  }

 private:
  // Binds the six values that both board statements number in the same order, ?1 to ?6.
  void offer(const char* sql, const BestOffer& o) {
    Guard([&] {
      auto& s = c_->prepared(sql);
      s.bind(1, o.level);
      s.bind(2, o.day);
      s.bind(3, o.uid);
      s.bind(4, o.score);
      s.bind(5, o.rankKey);
      s.bind(6, o.time);
      s.exec();
    });
  }

  // Shared by claimOn and claimBefore, whose statements must take uid and then day, and select the
  // columns in the order in which ClaimRecord is filled.
  std::optional<ClaimRecord> claim(const char* sql, int64_t uid, int64_t day) {
    return Guard([&]() -> std::optional<ClaimRecord> {
      auto& s = c_->prepared(sql);
      s.bind(1, uid);
      s.bind(2, day);
      if (!s.executeStep()) return std::nullopt;
      return ClaimRecord{s.getColumn(0).getInt64(), s.getColumn(1).getInt(), s.getColumn(2).getInt(),
                         s.getColumn(3).getInt()};
    });
  }

  // A reference, so the store has to outlive its transactions.
  SqliteStore& store_;
  std::unique_ptr<SqliteStore::Connection> c_;
  // Held for the whole life of the transaction. A thread that still has one open must not call
  // begin() again, as it would wait for itself.
  std::unique_lock<std::mutex> turn_;
  bool done_ = false;
};

// Opens the first connection here, so a bad path or a failing schema is reported to the caller at
// once.
SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
  auto c = Guard([&] { return std::make_unique<Connection>(path_); });
  Guard([&] {
    // The schema is applied as a whole: without the commit, the destructor of the Transaction
    // rolls it back.
    SQLite::Transaction t(c->db);
    for (const char* sql : kSchema) c->db.exec(sql);
    t.commit();
  });
  release(std::move(c));
  // Started last, when nothing after it can throw. A throw with the thread running would destroy a
  // joinable std::thread, which terminates the process.
  checkpointer_ = std::thread([this] { checkpointLoop(); });
}

// Stops the checkpoint thread and waits for its last round before the members it uses are
// destroyed.
SqliteStore::~SqliteStore() {
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    // Set under the mutex, so the change cannot slip in between the loop's check of the flag and
    // its wait, where the signal would be missed.
    stopping_ = true;
  }
  stopSignal_.notify_all();
  checkpointer_.join();
}

// Runs a checkpoint about every 500 ms on a connection of its own, outside the pool, and a final
// one when the store closes.
void SqliteStore::checkpointLoop() {
  std::unique_ptr<Connection> c;
  std::unique_lock<std::mutex> lock(stopMutex_);
  while (true) {
    // Gives the value of the predicate: false after a timeout, true once stopping is set. The loop
    // checks it only after the checkpoint, so the last round still does its work.
    const bool last = stopSignal_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; });
    // The exception is handled here because one that leaves a thread's function terminates the
    // process. A failed round is simply tried again.
    try {
      if (!c) c = std::make_unique<Connection>(path_);
      // PASSIVE copies what it can without waiting for or blocking the request threads.
      c->db.exec("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const SQLite::Exception&) {
      c.reset();  // the next round opens the file again
    }
    if (last) return;
  }
}

// Reuses the connection released last, whose page cache and statements are likely to be warm.
std::unique_ptr<SqliteStore::Connection> SqliteStore::acquire() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  // Opened after mutex_ is unlocked, so a slow open does not hold up other threads that take or
  // return connections.
  return Guard([&] { return std::make_unique<Connection>(path_); });
}

// Keeps every connection it is given, so the pool grows to the largest number in use at once.
void SqliteStore::release(std::unique_ptr<Connection> c) {
  std::lock_guard<std::mutex> lock(mutex_);
  idle_.push_back(std::move(c));
}

// The connection is acquired before the SqliteTx waits for its turn, so each waiting transaction
// already holds one.
std::unique_ptr<StoreTx> SqliteStore::begin() { return std::make_unique<SqliteTx>(*this, acquire()); }

}  // namespace vq::server
