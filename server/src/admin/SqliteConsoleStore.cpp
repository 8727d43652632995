/*
 * Keeps the console's data in the game server's SQLite file and reads the server's own tables
 * beside it. begin() takes a pooled Connection, or opens one, and wraps it in a SqliteConsoleTx,
 * whose methods run cached prepared statements until commit() or the destructor ends the
 * transaction and the connection goes back to the pool. Writers in this process may share a mutex
 * with the store, taken before SQLite's own write lock. SQLite errors raised inside Guard() leave
 * as StoreError. The store must outlive its transactions, since each one returns its connection to
 * it.
 */
#include "admin/SqliteConsoleStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "admin/ConsoleSchema.h"
#include "store/Store.h"

namespace vq::server {

namespace {

// Run in this order each time a store is constructed. IF NOT EXISTS makes a repeat harmless, but
// it also means that editing a statement changes nothing in a database that already has that
// table, index or trigger. The triggers and several indexes name the server's own tables, which
// must exist first.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS console_sessions (id_hash TEXT PRIMARY KEY, operator TEXT NOT NULL, csrf TEXT NOT NULL, "
    "key_fingerprint TEXT NOT NULL, created TEXT NOT NULL, expires TEXT NOT NULL, address TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS console_failures (failure_key TEXT NOT NULL, win INTEGER NOT NULL, n INTEGER NOT NULL, "
    "PRIMARY KEY (failure_key, win))",
    "CREATE TABLE IF NOT EXISTS console_reviews (flag_id INTEGER PRIMARY KEY, verdict TEXT NOT NULL, "
    "reviewer TEXT NOT NULL, at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS console_actions (id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, "
    "operator TEXT NOT NULL, address TEXT NOT NULL, action TEXT NOT NULL, uid INTEGER NOT NULL, "
    "flag_id INTEGER NOT NULL, detail TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS console_actions_uid ON console_actions (uid)",
    "CREATE TABLE IF NOT EXISTS console_days (day TEXT PRIMARY KEY, new_players INTEGER NOT NULL, races INTEGER NOT NULL, "
    "flagged_races INTEGER NOT NULL, ledger_rows INTEGER NOT NULL, coins_in INTEGER NOT NULL, coins_out INTEGER NOT NULL, "
    "gems_in INTEGER NOT NULL, gems_out INTEGER NOT NULL, events INTEGER NOT NULL, flags INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS console_day_events (day TEXT NOT NULL, name TEXT NOT NULL, n INTEGER NOT NULL, "
    "PRIMARY KEY (day, name))",
    // Logins leave no row of their own (a device keeps only its latest), so the store counts them as they
    // happen, spread over a few rows a day so that concurrent logins do not queue on one.
    "CREATE TABLE IF NOT EXISTS console_logins (day TEXT NOT NULL, shard INTEGER NOT NULL, n INTEGER NOT NULL, "
    "PRIMARY KEY (day, shard))",
    "CREATE TRIGGER IF NOT EXISTS console_count_first_login AFTER INSERT ON devices BEGIN "
    "INSERT INTO console_logins (day, shard, n) VALUES (substr(NEW.last_login, 1, 10), NEW.id % 16, 1) "
    "ON CONFLICT (day, shard) DO UPDATE SET n = n + 1; END",
    "CREATE TRIGGER IF NOT EXISTS console_count_login AFTER UPDATE OF last_login ON devices BEGIN "
    "INSERT INTO console_logins (day, shard, n) VALUES (substr(NEW.last_login, 1, 10), NEW.id % 16, 1) "
    "ON CONFLICT (day, shard) DO UPDATE SET n = n + 1; END",
    // A day's figures are read from these in arrival order; a player's rows newest first (SQLite keys
    // every index by row id too).
    "CREATE INDEX IF NOT EXISTS console_bookings_received ON bookings (received, type, delta)",
    "CREATE INDEX IF NOT EXISTS console_levels_received ON levels (received, flag)",
    "CREATE INDEX IF NOT EXISTS console_analytics_received ON analytics (received, name)",
    "CREATE INDEX IF NOT EXISTS console_players_created ON players (created)",
    "CREATE INDEX IF NOT EXISTS console_flags_created ON flags (created)",
    "CREATE INDEX IF NOT EXISTS console_players_flagged ON players (uid) WHERE flagged = 1",
    "CREATE INDEX IF NOT EXISTS console_bookings_player ON bookings (uid)",
    "CREATE INDEX IF NOT EXISTS console_levels_player ON levels (uid)",
};



// Turns the library's exception into StoreError, so callers need not know SQLite. The return type
// is that of f, which is why lambdas with several kinds of return spell theirs out.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const SQLite::Exception& e) {
    throw StoreError(std::string("sqlite: ") + e.what());
  }
}

// Reads by position, so the order here must match kPlayerColumns.
PlayerRecord ReadPlayer(SQLite::Statement& s) {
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
}

// Each helper call takes the next column, so the order of the assignments below is the column
// order of kLevelColumns and kLevelColumnsOfL. Moving or adding one line shifts the fields after
// it.
RaceEntry ReadRace(SQLite::Statement& s) {
  RaceEntry e;
  int i = 0;
  auto i64 = [&] { return s.getColumn(i++).getInt64(); };
  auto i32 = [&] { return s.getColumn(i++).getInt(); };
  auto text = [&] { return s.getColumn(i++).getString(); };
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

// Positions follow the select list of kFlagSelect; the last three describe the review.
FlagEntry ReadFlag(SQLite::Statement& s) {
  FlagEntry f;
  f.id = s.getColumn(0).getInt64();
  f.uid = s.getColumn(1).getInt64();
  f.kind = s.getColumn(2).getString();
  f.rowId = s.getColumn(3).getInt64();
  f.reason = s.getColumn(4).getString();
  f.created = s.getColumn(5).getString();
  f.verdict = s.getColumn(6).getString();
  f.reviewedBy = s.getColumn(7).getString();
  f.reviewedAt = s.getColumn(8).getString();
  return f;
}


}  // namespace

// One database handle with its prepared statements. It is opened without SQLite's own locking, so
// one thread at a time may use it; the pool ensures this by handing it to a single transaction.
struct SqliteConsoleStore::Connection {
  // Without the create flag the open fails if the file does not exist. The last argument is the
  // busy timeout: a locked database is retried for up to 10 seconds before an error.
  explicit Connection(const std::string& path) : db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX, 10000) {
    db.exec("PRAGMA journal_mode=WAL");
    // In WAL mode this skips the sync at each commit: a power cut may lose the latest commits but
    // does not corrupt the file.
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("PRAGMA temp_store=MEMORY");
    // With automatic checkpoints off, a commit here does not stop to copy the WAL back into the
    // database file.
    db.exec("PRAGMA wal_autocheckpoint=0");
    db.exec("PRAGMA mmap_size=268435456");
  }

  // Returns the one cached statement for this exact text, rewound and with its old bindings
  // cleared, since a reset alone keeps them. Asking for the same text again therefore cuts short a
  // read still under way on it. Values belong in bindings and not in the text, or the cache would
  // grow with each new value.
  SQLite::Statement& prepared(const std::string& sql) {
    auto it = cache.find(sql);
    if (it == cache.end()) it = cache.emplace(sql, std::make_unique<SQLite::Statement>(db, sql)).first;
    SQLite::Statement& s = *it->second;
    // A reset reports the error of the previous run again; the non-throwing form keeps an old
    // failure from surfacing in a new call.
    s.tryReset();
    s.clearBindings();
    return s;
  }

  // Declared before the cache so that the statements are destroyed first, while the database is
  // still open.
  SQLite::Database db;
  std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> cache;
};

// One transaction on one connection. Destroying it without commit() rolls everything back, so an
// exception on the way leaves no half-made change.
class SqliteConsoleTx final : public ConsoleTx {
 public:
  SqliteConsoleTx(SqliteConsoleStore& store, std::unique_ptr<SqliteConsoleStore::Connection> c, bool write)
      : store_(store), c_(std::move(c)) {
    // The turn is taken before BEGIN, so writers sharing this mutex queue here and do not spend
    // the busy timeout polling SQLite. If BEGIN then throws, the members are destroyed: the turn
    // is freed and the connection closed instead of pooled.
    if (write && store.writerTurn_) turn_ = std::unique_lock<std::mutex>(*store.writerTurn_);
    // IMMEDIATE takes the write lock at once, so a transaction that reads first cannot fail later
    // when it turns to writing. A plain BEGIN fixes its snapshot at the first read, and later
    // reads see that same state.
    Guard([&] { c_->db.exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); });
  }

  // Ends the transaction before the connection is pooled, for the next user starts with its own
  // BEGIN. The writer's turn is still held throughout, as turn_ is unlocked only when the members
  // are destroyed after this body.
  ~SqliteConsoleTx() override {
    for (auto& [sql, s] : c_->cache) s->tryReset();
    if (!done_) {
      try {
        c_->db.exec("ROLLBACK");
      } catch (const SQLite::Exception&) {
        // A failed statement may already have ended the transaction.
      }
    }
    store_.release(std::move(c_));
  }

  void commit() override {
    // Lookups that stop at their first row, such as findSession(), leave their statement open, and
    // an open read would keep its snapshot alive past the COMMIT.
    for (auto& [sql, s] : c_->cache) s->tryReset();
    Guard([&] { c_->db.exec("COMMIT"); });
    // Set only after COMMIT succeeds, so a failed one is still rolled back by the destructor.
    done_ = true;
  }

  // A plain insert: an id hash already present breaks the primary key and comes out as StoreError.
  void createSession(const std::string& idHash, const SessionRecord& r) override {
    Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO console_sessions (id_hash, operator, csrf, key_fingerprint, created, expires, address) "
          "VALUES (?, ?, ?, ?, ?, ?, ?)");
      s.bind(1, idHash);
      s.bind(2, r.operatorName);
      s.bind(3, r.csrf);
      s.bind(4, r.keyFingerprint);
      s.bind(5, r.created);
      s.bind(6, r.expires);
      s.bind(7, r.address);
      s.exec();
    });
  }

  // Looks up by hash alone and does not compare the expiry; the caller gets it in the record and
  // has to judge it.
  std::optional<SessionRecord> findSession(const std::string& idHash) override {
    return Guard([&]() -> std::optional<SessionRecord> {
      auto& s = c_->prepared(
          "SELECT operator, csrf, key_fingerprint, created, expires, address FROM console_sessions WHERE id_hash = ?");
      s.bind(1, idHash);
      if (!s.executeStep()) return std::nullopt;
      return SessionRecord{s.getColumn(0).getString(), s.getColumn(1).getString(), s.getColumn(2).getString(),
                           s.getColumn(3).getString(), s.getColumn(4).getString(), s.getColumn(5).getString()};
    });
  }

  void deleteSession(const std::string& idHash) override {
    Guard([&] {
      auto& s = c_->prepared("DELETE FROM console_sessions WHERE id_hash = ?");
      s.bind(1, idHash);
      s.exec();
    });
  }

  // Times are compared as text, which works as long as they share one format that sorts by time. A
  // session expiring exactly at now is removed too.
  void dropSessionsExpiredBy(const std::string& now) override {
    Guard([&] {
      auto& s = c_->prepared("DELETE FROM console_sessions WHERE expires <= ?");
      s.bind(1, now);
      s.exec();
    });
  }

  // Adds one failure and returns the new count for this key and window: 1 on the first call, 2 on
  // the second. Old windows are cleared on the way, so the table stays small without a separate
  // clean-up; for window 100, rows below 99 go and the previous window stays. It needs a write
  // transaction.
  int64_t countFailure(const std::string& key, int64_t window) override {
    return Guard([&] {
      auto& d = c_->prepared("DELETE FROM console_failures WHERE win < ?");
      d.bind(1, window - 1);
      d.exec();
      auto& s = c_->prepared(
          "INSERT INTO console_failures (failure_key, win, n) VALUES (?, ?, 1) "
          "ON CONFLICT (failure_key, win) DO UPDATE SET n = n + 1 RETURNING n");
      s.bind(1, key);
      s.bind(2, window);
      // One step performs the whole upsert and yields the RETURNING row; the reset below finishes
      // the statement once n has been copied.
      s.executeStep();
      const int64_t n = s.getColumn(0).getInt64();
      s.reset();
      return n;
    });
  }

  int64_t failures(const std::string& key, int64_t window) override {
    return Guard([&]() -> int64_t {
      auto& s = c_->prepared("SELECT n FROM console_failures WHERE failure_key = ? AND win = ?");
      s.bind(1, key);
      s.bind(2, window);
      return s.executeStep() ? s.getColumn(0).getInt64() : 0;
    });
  }

  // For the large tables the highest id stands in for a count, as it is read from the end of the
  // key without a scan; ids that were skipped or deleted are thus included. A flag is open while
  // it has no row in console_reviews.
  Totals totals() override {
    return Guard([&] {
      Totals t;
      t.players = scalar("SELECT COALESCE(MAX(uid), 0) FROM players");
      t.flaggedPlayers = scalar("SELECT COUNT(*) FROM players WHERE flagged = 1");
      t.openFlags = scalar(
          "SELECT COUNT(*) FROM flags AS f LEFT JOIN console_reviews AS r ON r.flag_id = f.id WHERE r.flag_id IS NULL");
      t.ledgerRows = scalar("SELECT COALESCE(MAX(id), 0) FROM bookings");
      t.races = scalar("SELECT COALESCE(MAX(id), 0) FROM levels");
      t.events = scalar("SELECT COALESCE(MAX(id), 0) FROM analytics");
      return t;
    });
  }

  // One entry per player with open flags, the player whose open flag is oldest first. The inner
  // join leaves out flags whose uid has no player row.
  std::vector<ReviewQueueEntry> reviewQueue(int limit) override {
    return Guard([&] {
      auto& s = c_->prepared(
          "SELECT f.uid, p.uname, COUNT(*), MIN(f.created), group_concat(DISTINCT f.reason) FROM flags AS f "
          "JOIN players AS p ON p.uid = f.uid LEFT JOIN console_reviews AS r ON r.flag_id = f.id "
          "WHERE r.flag_id IS NULL GROUP BY f.uid, p.uname ORDER BY MIN(f.id) LIMIT ?");
      s.bind(1, limit);
      std::vector<ReviewQueueEntry> out;
      while (s.executeStep()) {
        ReviewQueueEntry e;
        e.uid = s.getColumn(0).getInt64();
        e.uname = s.getColumn(1).getString();
        e.openFlags = s.getColumn(2).getInt64();
        e.firstFlagged = s.getColumn(3).getString();
        // SQLite's group_concat with DISTINCT accepts no separator of its own, so the reasons
        // arrive joined by commas.
        e.reasons = SplitReasons(s.getColumn(4).getString());
        out.push_back(std::move(e));
      }
      return out;
    });
  }

  // Newest players first, with or without a search text. The two forms are separate cached
  // statements, and the limit is parameter 1 in the first and 2 in the second, hence the running
  // index.
  std::vector<PlayerRecord> searchPlayers(const std::string& text, int limit) override {
    return Guard([&] {
      const std::string cols = kPlayerColumns;
      auto& s = text.empty()
                    ? c_->prepared("SELECT " + cols + " FROM players ORDER BY uid DESC LIMIT ?")
                    : c_->prepared("SELECT " + cols + " FROM players WHERE uname LIKE ? ESCAPE '\\' ORDER BY uid DESC LIMIT ?");
      int i = 1;
      if (!text.empty()) s.bind(i++, ContainsPattern(text));
      s.bind(i, limit);
      std::vector<PlayerRecord> out;
      while (s.executeStep()) out.push_back(ReadPlayer(s));
      return out;
    });
  }

  std::optional<PlayerRecord> player(int64_t uid) override {
    return Guard([&]() -> std::optional<PlayerRecord> {
      auto& s = c_->prepared(std::string("SELECT ") + kPlayerColumns + " FROM players WHERE uid = ?");
      s.bind(1, uid);
      if (!s.executeStep()) return std::nullopt;
      return ReadPlayer(s);
    });
  }

  std::vector<DeviceRecord> devices(int64_t uid) override {
    return Guard([&] {
      auto& s = c_->prepared(
          "SELECT id, did, model, ver, width, height, created, last_login FROM devices WHERE uid = ? ORDER BY id");
      s.bind(1, uid);
      std::vector<DeviceRecord> out;
      while (s.executeStep())
        out.push_back({s.getColumn(0).getInt64(), s.getColumn(1).getString(), s.getColumn(2).getString(),
                       s.getColumn(3).getString(), s.getColumn(4).getInt(), s.getColumn(5).getInt(),
                       s.getColumn(6).getString(), s.getColumn(7).getString()});
      return out;
    });
  }

  // One page, newest first. beforeId is exclusive and used as given: pass the last id of one page
  // to get the next, and an id above all rows for the first.
  std::vector<LedgerEntry> ledger(int64_t uid, int64_t beforeId, int limit) override {
    return Guard([&] {
      // The subquery fetches the result of the nearest earlier booking of the same player, device
      // and type, even if it lies on another page: with local ids 3, 7 and 9, row 9 gets the
      // result of row 7. INDEXED BY makes the statement fail if the index is gone, where it would
      // otherwise quietly take a slower plan.
      auto& s = c_->prepared(
          "SELECT b.id, b.uid, b.device, b.local_id, b.event, b.type, b.delta, b.result, b.note, b.time, b.time_local, "
          "b.sum, b.ver, b.received, b.flag, (SELECT p.result FROM bookings AS p WHERE p.uid = b.uid AND "
          "p.device = b.device AND p.type = b.type AND p.local_id < b.local_id ORDER BY p.local_id DESC LIMIT 1) "
          "FROM bookings AS b INDEXED BY console_bookings_player WHERE b.uid = ? AND b.id < ? ORDER BY b.id DESC LIMIT ?");
      s.bind(1, uid);
      s.bind(2, beforeId);
      s.bind(3, limit);
      std::vector<LedgerEntry> out;
      while (s.executeStep()) {
        LedgerEntry e;
        BookingRow& r = e.row;
        e.id = s.getColumn(0).getInt64();
        r.uid = s.getColumn(1).getInt64();
        r.device = s.getColumn(2).getInt64();
        r.localId = s.getColumn(3).getInt64();
        r.event = s.getColumn(4).getInt();
        r.type = s.getColumn(5).getInt();
        r.delta = s.getColumn(6).getInt64();
        r.result = s.getColumn(7).getInt64();
        r.note = s.getColumn(8).getString();
        r.time = s.getColumn(9).getString();
        r.timeLocal = s.getColumn(10).getString();
        r.sum = s.getColumn(11).getString();
        r.ver = s.getColumn(12).getString();
        r.received = s.getColumn(13).getString();
        r.flag = s.getColumn(14).getString();
        // Null for the first booking of its device and type; previousResult is then left unset.
        if (!s.getColumn(15).isNull()) e.previousResult = s.getColumn(15).getInt64();
        out.push_back(std::move(e));
      }
      return out;
    });
  }

  // One line per device and type: how many bookings there are, and the result of the one with the
  // highest local id as the current balance. Local ids decide which is last, not arrival order,
  // since a device may send its rows late.
  std::vector<LedgerBalance> balances(int64_t uid) override {
    return Guard([&] {
      auto& s = c_->prepared(
          "SELECT b.device, b.type, COUNT(*), (SELECT l.result FROM bookings AS l WHERE l.uid = b.uid AND "
          "l.device = b.device AND l.type = b.type ORDER BY l.local_id DESC LIMIT 1) FROM bookings AS b "
          "WHERE b.uid = ? GROUP BY b.device, b.type ORDER BY b.device, b.type");
      s.bind(1, uid);
      std::vector<LedgerBalance> out;
      while (s.executeStep())
        out.push_back({s.getColumn(0).getInt64(), s.getColumn(1).getInt(), s.getColumn(2).getInt64(),
                       s.getColumn(3).getInt64()});
      return out;
    });
  }

  // Pages like ledger(): ids below beforeId, newest first.
  std::vector<RaceEntry> races(int64_t uid, int64_t beforeId, int limit) override {
    return Guard([&] {
      auto& s = c_->prepared(std::string("SELECT ") + kLevelColumns +
                             " FROM levels INDEXED BY console_levels_player WHERE uid = ? AND id < ? ORDER BY id DESC LIMIT ?");
      s.bind(1, uid);
      s.bind(2, beforeId);
      s.bind(3, limit);
      std::vector<RaceEntry> out;
      while (s.executeStep()) out.push_back(ReadRace(s));
      return out;
    });
  }

  // Every race on this level by a player now marked flagged, whether or not the race itself
  // carries a flag.
  std::vector<RaceEntry> flaggedRacesOn(int level) override {
    return Guard([&] {
      auto& s = c_->prepared(std::string("SELECT l.") + kLevelColumnsOfL +
                             // CROSS JOIN keeps the few flagged players outside, each reading its own races.
                             " FROM players AS p INDEXED BY console_players_flagged CROSS JOIN levels AS l "
                             "INDEXED BY console_levels_player ON l.uid = p.uid WHERE p.flagged = 1 AND l.level = ? "
                             "ORDER BY l.id");
      s.bind(1, level);
      std::vector<RaceEntry> out;
      while (s.executeStep()) out.push_back(ReadRace(s));
      return out;
    });
  }

  // Unlike races(), this has no limit and runs oldest first, so its size grows with the player's
  // history.
  std::vector<RaceEntry> allRaces(int64_t uid) override {
    return Guard([&] {
      auto& s = c_->prepared(std::string("SELECT ") + kLevelColumns + " FROM levels WHERE uid = ? ORDER BY id");
      s.bind(1, uid);
      std::vector<RaceEntry> out;
      while (s.executeStep()) out.push_back(ReadRace(s));
      return out;
    });
  }

  std::vector<FlagEntry> flags(int64_t uid) override {
    return Guard([&] {
      auto& s = c_->prepared(std::string(kFlagSelect) + "WHERE f.uid = ? ORDER BY f.id");
      s.bind(1, uid);
      std::vector<FlagEntry> out;
      while (s.executeStep()) out.push_back(ReadFlag(s));
      return out;
    });
  }

  // Follows the order of uids: an unknown one is skipped and a repeated one appears twice. Each
  // lookup reuses the same cached statement.
  std::vector<PlayerRecord> players(const std::vector<int64_t>& uids) override {
    std::vector<PlayerRecord> out;
    for (const int64_t uid : uids)
      if (auto p = player(uid)) out.push_back(std::move(*p));
    return out;
  }

  // Flags come grouped in the order of uids, and by flag id within each player.
  std::vector<FlagEntry> flagsOf(const std::vector<int64_t>& uids) override {
    std::vector<FlagEntry> out;
    for (const int64_t uid : uids)
      for (FlagEntry& f : flags(uid)) out.push_back(std::move(f));
    return out;
  }

  std::optional<FlagEntry> flag(int64_t flagId) override {
    return Guard([&]() -> std::optional<FlagEntry> {
      auto& s = c_->prepared(std::string(kFlagSelect) + "WHERE f.id = ?");
      s.bind(1, flagId);
      if (!s.executeStep()) return std::nullopt;
      return ReadFlag(s);
    });
  }

  // Reads the best perDay rows of each day, merges them by rank key and then time, and visits them
  // until visit returns false. A lower key ranks higher. A player may appear once for each day, so
  // a caller wanting one row per player must skip repeats. Days 10 to 12 with perDay 100 gather at
  // most 300 rows; a fromDay after toDay gives none.
  void boardRows(int level, int64_t fromDay, int64_t toDay, int perDay,
                 const std::function<bool(const RankEntry&)>& visit) override {
    Guard([&] {
      // Flagged players are filtered before the limit, so they take no places from others. A row
      // counts as verified only if the verified entry has the same rank key and time; a best
      // improved since then does not inherit the mark.
      auto& s = c_->prepared(
          "SELECT b.rank_key, b.uid, b.score, b.time, p.uname, p.avatar, p.exp, v.uid IS NOT NULL "
          "FROM best_daily AS b INDEXED BY best_daily_board JOIN players AS p ON p.uid = b.uid "
          "LEFT JOIN best_daily_verified AS v ON v.level = b.level AND v.day = b.day AND "
          "v.uid = b.uid AND v.rank_key = b.rank_key AND v.time = b.time "
          "WHERE b.level = ? AND b.day = ? AND p.flagged = 0 ORDER BY b.rank_key, b.time LIMIT ?");
      std::vector<RankEntry> rows;
      for (int64_t day = fromDay; day <= toDay; ++day) {
        s.tryReset();
        s.bind(1, level);
        s.bind(2, day);
        s.bind(3, perDay);
        // Columns are picked in the order of RankEntry's fields, not of the select list. Several
        // are plain integers, so a swap would still compile.
        while (s.executeStep())
          rows.push_back({s.getColumn(0).getInt64(), s.getColumn(1).getInt64(), s.getColumn(4).getString(),
                          s.getColumn(5).getInt(), s.getColumn(6).getInt64(), s.getColumn(2).getInt64(),
                          s.getColumn(3).getString(), s.getColumn(7).getInt() != 0});
      }
      // The statement is finished before the first visit, so the callback may run other queries on
      // this transaction.
      s.reset();
      std::stable_sort(rows.begin(), rows.end(), [](const RankEntry& a, const RankEntry& b) {
        return a.rankKey != b.rankKey ? a.rankKey < b.rankKey : a.time < b.time;
      });
      for (const RankEntry& e : rows)
        if (!visit(e)) break;
    });
  }

  // Keeps one review per flag: a second verdict overwrites the first along with its reviewer and
  // time. The player's own flagged mark is not touched; that is setFlagged().
  void setVerdict(int64_t flagId, const std::string& verdict, const std::string& by, const std::string& at) override {
    Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO console_reviews (flag_id, verdict, reviewer, at) VALUES (?, ?, ?, ?) ON CONFLICT (flag_id) "
          "DO UPDATE SET verdict = excluded.verdict, reviewer = excluded.reviewer, at = excluded.at");
      s.bind(1, flagId);
      s.bind(2, verdict);
      s.bind(3, by);
      s.bind(4, at);
      s.exec();
    });
  }

  // Flagging also removes the player's rows from the daily bests. Clearing the flag does not bring
  // them back: they have to be offered again through offerBest(), and after this call, because
  // offerBest() ignores a player who is still flagged.
  void setFlagged(int64_t uid, bool flagged) override {
    Guard([&] {
      auto& s = c_->prepared("UPDATE players SET flagged = ? WHERE uid = ?");
      s.bind(1, flagged ? 1 : 0);
      s.bind(2, uid);
      s.exec();
      if (flagged) {
        auto& d = c_->prepared("DELETE FROM best_daily WHERE uid = ?");
        d.bind(1, uid);
        d.exec();
      }
    });
  }

  // Stores the offer if the player has no row for that level and day, or if its rank key is lower
  // than the stored one. Against a stored key of 500, 480 replaces it, while another 500 leaves
  // the row and its time as they were. The parameters are numbered because the uid is used twice.
  void offerBest(const BestOffer& o) override {
    Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO best_daily (level, day, uid, score, rank_key, time) SELECT ?1, ?2, ?3, ?4, ?5, ?6 "
          "WHERE NOT EXISTS (SELECT 1 FROM players WHERE uid = ?3 AND flagged = 1) "
          "ON CONFLICT (level, day, uid) DO UPDATE SET score = excluded.score, rank_key = excluded.rank_key, "
          "time = excluded.time WHERE excluded.rank_key < best_daily.rank_key");
      s.bind(1, o.level);
      s.bind(2, o.day);
      s.bind(3, o.uid);
      s.bind(4, o.score);
      s.bind(5, o.rankKey);
      s.bind(6, o.time);
      s.exec();
    });
  }

  // The table assigns the id. As part of this transaction the entry vanishes with the changes it
  // describes if commit() is not reached.
  void recordAction(const ActionRecord& a) override {
    Guard([&] {
      auto& s = c_->prepared(
          "INSERT INTO console_actions (at, operator, address, action, uid, flag_id, detail) VALUES (?, ?, ?, ?, ?, ?, ?)");
      s.bind(1, a.at);
      s.bind(2, a.operatorName);
      s.bind(3, a.address);
      s.bind(4, a.action);
      s.bind(5, a.uid);
      s.bind(6, a.flagId);
      s.bind(7, a.detail);
      s.exec();
    });
  }

  // Newest first. Here, unlike in ledger(), a beforeId of zero or less means from the newest, and
  // a uid of zero or less means everyone's actions.
  std::vector<ActionRecord> actions(int64_t beforeId, int limit, int64_t uid) override {
    return Guard([&] {
      const std::string cols = "SELECT id, at, operator, address, action, uid, flag_id, detail FROM console_actions ";
      auto& s = uid > 0 ? c_->prepared(cols + "WHERE id < ? AND uid = ? ORDER BY id DESC LIMIT ?")
                        : c_->prepared(cols + "WHERE id < ? ORDER BY id DESC LIMIT ?");
      int i = 1;
      s.bind(i++, beforeId > 0 ? beforeId : INT64_MAX);
      if (uid > 0) s.bind(i++, uid);
      s.bind(i, limit);
      std::vector<ActionRecord> out;
      while (s.executeStep())
        out.push_back({s.getColumn(0).getInt64(), s.getColumn(1).getString(), s.getColumn(2).getString(),
                       s.getColumn(3).getString(), s.getColumn(4).getString(), s.getColumn(5).getInt64(),
                       s.getColumn(6).getInt64(), s.getColumn(7).getString()});
      return out;
    });
  }

  // Returns just the days that have a row in console_days, oldest first, so gaps are possible and
  // the caller must not index by day number. Days compare as text.
  std::vector<DayActivity> storedDays(const std::string& fromDay, const std::string& toDay) override {
    return Guard([&] {
      auto& s = c_->prepared(
          "SELECT day, new_players, races, flagged_races, ledger_rows, coins_in, coins_out, gems_in, gems_out, events, "
          "flags FROM console_days WHERE day >= ? AND day <= ? ORDER BY day");
      s.bind(1, fromDay);
      s.bind(2, toDay);
      std::vector<DayActivity> out;
      while (s.executeStep()) {
        DayActivity d;
        d.day = s.getColumn(0).getString();
        d.newPlayers = s.getColumn(1).getInt64();
        d.races = s.getColumn(2).getInt64();
        d.flaggedRaces = s.getColumn(3).getInt64();
        d.ledgerRows = s.getColumn(4).getInt64();
        d.coinsIn = s.getColumn(5).getInt64();
        d.coinsOut = s.getColumn(6).getInt64();
        d.gemsIn = s.getColumn(7).getInt64();
        d.gemsOut = s.getColumn(8).getInt64();
        d.events = s.getColumn(9).getInt64();
        d.flags = s.getColumn(10).getInt64();
        out.push_back(std::move(d));
      }
      auto& e = c_->prepared("SELECT day, name, n FROM console_day_events WHERE day >= ? AND day <= ?");
      e.bind(1, fromDay);
      e.bind(2, toDay);
      while (e.executeStep()) {
        const std::string day = e.getColumn(0).getString();
        const auto it = std::find_if(out.begin(), out.end(), [&](const DayActivity& d) { return d.day == day; });
        // Event counts of a day without a main row are dropped.
        if (it != out.end()) it->eventsByName[e.getColumn(1).getString()] = e.getColumn(2).getInt64();
      }
      // Logins are not part of the stored row; they are read from the trigger-kept counts each
      // time.
      addLogins(out);
      return out;
    });
  }

  // Works the same figures out from the source tables and stores nothing; storeDay() is what keeps
  // them.
  std::vector<DayActivity> countDays(const std::string& fromDay, const std::string& toDay) override {
    return Guard([&] {
      DayTally tally(fromDay, toDay);
      std::vector<DayActivity> out = tally.take();
      // A day at a time: each is a range of the time indexes, summed as it is read (grouping a whole range
      // by day would sort it first).
      for (DayActivity& d : out) countDay(d);
      addLogins(out);
      return out;
    });
  }

  // Replaces the day's row, so storing a day again is allowed. Logins are left out, as the
  // triggers on devices already keep them.
  void storeDay(const DayActivity& d) override {
    Guard([&] {
      auto& s = c_->prepared(
          "INSERT OR REPLACE INTO console_days (day, new_players, races, flagged_races, ledger_rows, coins_in, coins_out, "
          "gems_in, gems_out, events, flags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      int i = 1;
      s.bind(i++, d.day);
      // The order of this list must match the column list above, after day.
      for (const int64_t v : {d.newPlayers, d.races, d.flaggedRaces, d.ledgerRows, d.coinsIn, d.coinsOut, d.gemsIn,
                              d.gemsOut, d.events, d.flags})
        s.bind(i++, v);
      s.exec();
      auto& e = c_->prepared("INSERT OR REPLACE INTO console_day_events (day, name, n) VALUES (?, ?, ?)");
      for (const auto& [name, n] : d.eventsByName) {
        e.tryReset();
        e.bind(1, d.day);
        e.bind(2, name);
        e.bind(3, n);
        e.exec();
      }
    });
  }

  // The main file's size is pages times page size, read inside the transaction; the WAL is
  // measured on disk.
  StorageFacts storage() override {
    return Guard([&] {
      StorageFacts f;
      f.kind = "sqlite";
      f.where = store_.path_;
      f.bytes = scalar("PRAGMA page_count") * scalar("PRAGMA page_size");
      std::error_code ec;
      const auto wal = std::filesystem::file_size(store_.path_ + "-wal", ec);
      // The WAL file may not exist; the error code form then yields 0 instead of throwing.
      f.walBytes = ec ? 0 : static_cast<int64_t>(wal);
      for (const char* table : kStoreTables) {
        const std::string name = table;
        const char* id = GrowingIdColumn(name);
        // Tables with a growing id are sized by their highest id, which is quick; the others are
        // counted in full. A table name cannot be a bound parameter, so it is joined into the
        // text, from the fixed list kStoreTables.
        const std::string sql = id ? "SELECT COALESCE(MAX(" + std::string(id) + "), 0) FROM " + name
                                   : "SELECT COUNT(*) FROM " + name;
        f.tables.push_back({name, scalar(sql), -1});
      }
      return f;
    });
  }

 private:
  // Splits at commas and sorts, because group_concat promises no order. For "b,a" the first pass
  // takes b and moves to 2, the second takes a and moves to 4, past the end. An empty string gives
  // no reasons. A reason must not contain a comma itself.
  static std::vector<std::string> SplitReasons(const std::string& joined) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= joined.size() && !joined.empty()) {
      const size_t end = std::min(joined.find(',', pos), joined.size());
      out.push_back(joined.substr(pos, end - pos));
      pos = end + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Fills one day from the source tables. The range includes from and excludes to, so a row
  // exactly on the boundary belongs to one day only. The event total is added up, so d must come
  // in with its counts at zero.
  void countDay(DayActivity& d) {
    const auto [from, to] = DayBounds(d.day);
    d.newPlayers = scalar2("SELECT COUNT(*) FROM players WHERE created >= ? AND created < ?", from, to);
    {
      // TOTAL gives 0.0 on a day without races where SUM would give null; it is a floating value,
      // hence the cast.
      auto& s = c_->prepared("SELECT COUNT(*), TOTAL(flag <> '') FROM levels WHERE received >= ? AND received < ?");
      s.bind(1, from);
      s.bind(2, to);
      s.executeStep();
      d.races = s.getColumn(0).getInt64();
      d.flaggedRaces = static_cast<int64_t>(s.getColumn(1).getDouble());
    }
    {
      // Type 2 feeds the coin figures and type 1 the gem figures, with outgoing amounts turned
      // positive. Type 2 deltas of 50, -20 and -5 give coinsIn 50, coinsOut 25 and three ledger
      // rows. A CASE that does not match is null and skipped by SUM; COALESCE covers a day on
      // which none match.
      auto& s = c_->prepared(
          "SELECT COUNT(*), COALESCE(SUM(CASE WHEN type = 2 AND delta > 0 THEN delta END), 0), "
          "COALESCE(SUM(CASE WHEN type = 2 AND delta < 0 THEN -delta END), 0), "
          "COALESCE(SUM(CASE WHEN type = 1 AND delta > 0 THEN delta END), 0), "
          "COALESCE(SUM(CASE WHEN type = 1 AND delta < 0 THEN -delta END), 0) "
          "FROM bookings WHERE received >= ? AND received < ?");
      s.bind(1, from);
      s.bind(2, to);
      s.executeStep();
      d.ledgerRows = s.getColumn(0).getInt64();
      d.coinsIn = s.getColumn(1).getInt64();
      d.coinsOut = s.getColumn(2).getInt64();
      d.gemsIn = s.getColumn(3).getInt64();
      d.gemsOut = s.getColumn(4).getInt64();
    }
    {
      auto& s = c_->prepared("SELECT name, COUNT(*) FROM analytics WHERE received >= ? AND received < ? GROUP BY name");
      s.bind(1, from);
      s.bind(2, to);
      while (s.executeStep()) {
        const int64_t n = s.getColumn(1).getInt64();
        d.eventsByName[s.getColumn(0).getString()] = n;
        d.events += n;
      }
    }
    d.flags = scalar2("SELECT COUNT(*) FROM flags WHERE created >= ? AND created < ?", from, to);
  }

  int64_t scalar(const std::string& sql) {
    auto& s = c_->prepared(sql);
    s.executeStep();
    return s.getColumn(0).getInt64();
  }

  int64_t scalar2(const std::string& sql, const std::string& a, const std::string& b) {
    auto& s = c_->prepared(sql);
    s.bind(1, a);
    s.bind(2, b);
    s.executeStep();
    return s.getColumn(0).getInt64();
  }

  // Adds up the shards of each day, so a day without logins gets 0. The statement is fetched once
  // and rewound for each day.
  void addLogins(std::vector<DayActivity>& days) {
    auto& s = c_->prepared("SELECT COALESCE(SUM(n), 0) FROM console_logins WHERE day = ?");
    for (DayActivity& d : days) {
      s.tryReset();
      s.bind(1, d.day);
      s.executeStep();
      d.logins = s.getColumn(0).getInt64();
    }
  }

  SqliteConsoleStore& store_;
  std::unique_ptr<SqliteConsoleStore::Connection> c_;
  // Empty for reads, and when the store was given no mutex.
  std::unique_lock<std::mutex> turn_;
  bool done_ = false;
};

// The database file and the server's tables must exist already. The mutex is not owned and has to
// outlive the store; with a null one, writers rely on SQLite's busy timeout alone.
SqliteConsoleStore::SqliteConsoleStore(std::string path, std::mutex* writerTurn)
    : path_(std::move(path)), writerTurn_(writerTurn) {
  auto c = Guard([&] { return std::make_unique<Connection>(path_); });
  std::unique_lock<std::mutex> turn;
  if (writerTurn_) turn = std::unique_lock<std::mutex>(*writerTurn_);
  Guard([&] {
    // The schema is made in one transaction, so a failure leaves none of it behind. BEGIN stands
    // outside the try because there is nothing to roll back if it fails.
    c->db.exec("BEGIN IMMEDIATE");
    try {
      for (const char* sql : kSchema) c->db.exec(sql);
      c->db.exec("COMMIT");
    } catch (...) {
      c->db.exec("ROLLBACK");
      throw;
    }
  });
  // The connection that made the schema becomes the first one in the pool.
  release(std::move(c));
}

SqliteConsoleStore::~SqliteConsoleStore() = default;

// Takes the connection used last, whose statements are already prepared. A new one is opened after
// the lock is dropped, so a slow open does not hold up other threads. The pool has no upper limit
// and grows to the largest number of transactions open at once.
std::unique_ptr<SqliteConsoleStore::Connection> SqliteConsoleStore::acquire() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  return Guard([&] { return std::make_unique<Connection>(path_); });
}

// The connection must have no transaction open, as acquire() hands it out unchecked.
void SqliteConsoleStore::release(std::unique_ptr<Connection> c) {
  std::lock_guard<std::mutex> lock(mutex_);
  idle_.push_back(std::move(c));
}

// A write may wait here for its turn. A thread that already holds a write transaction must finish
// it before beginning another, or it would wait for itself.
std::unique_ptr<ConsoleTx> SqliteConsoleStore::begin(bool write) {
  return std::make_unique<SqliteConsoleTx>(*this, acquire(), write);
}

}  // namespace vq::server
