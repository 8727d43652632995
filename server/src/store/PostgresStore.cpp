/*
 * Keeps the server's records in PostgreSQL, with one pooled connection for each open transaction.
 * The constructor creates the tables; begin then takes an idle connection or opens one and hands
 * it to a PostgresTx. Its methods run statements prepared on that connection, and its destructor
 * rolls back what was not committed and returns the connection. Database errors raised inside
 * Guard come out as StoreError. Repeated uploads are settled by unique keys in the tables, not by
 * a lookup beforehand.
 */
#include "store/PostgresStore.h"

#include <pqxx/pqxx>

#include "store/RowSummary.h"

namespace vq::server {

namespace {

// These run in order at each start, so each must be harmless when its object exists; IF NOT EXISTS
// also means that editing a column here does not change an existing table. Times are text in the
// fixed form year to second, so comparing them as text gives time order as long as the database's
// collation keeps digits in order. The UNIQUE and PRIMARY KEY clauses are what the ON CONFLICT
// statements below depend on, so the two must be changed together.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players (uid BIGSERIAL PRIMARY KEY, uname TEXT NOT NULL DEFAULT '', "
    "avatar INTEGER NOT NULL DEFAULT 1, exp BIGINT NOT NULL DEFAULT 0, gem BIGINT NOT NULL DEFAULT 0, "
    "coin BIGINT NOT NULL DEFAULT 0, dress TEXT NOT NULL DEFAULT '{}', created TEXT NOT NULL, "
    "snapshot_time TEXT NOT NULL DEFAULT '1970-01-01 00:00:00', flagged INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS devices (id BIGSERIAL PRIMARY KEY, uid BIGINT NOT NULL, did TEXT NOT NULL, "
    "model TEXT NOT NULL DEFAULT '', ver TEXT NOT NULL DEFAULT '', width INTEGER NOT NULL DEFAULT 0, "
    "height INTEGER NOT NULL DEFAULT 0, token_hash TEXT NOT NULL UNIQUE, created TEXT NOT NULL, "
    "last_login TEXT NOT NULL, UNIQUE (uid, did))",
    "CREATE TABLE IF NOT EXISTS bookings (id BIGSERIAL PRIMARY KEY, uid BIGINT NOT NULL, device BIGINT NOT NULL, "
    "local_id BIGINT NOT NULL, event INTEGER NOT NULL, type INTEGER NOT NULL, delta BIGINT NOT NULL, "
    "result BIGINT NOT NULL, note TEXT NOT NULL, time TEXT NOT NULL, time_local TEXT NOT NULL, sum TEXT NOT NULL, "
    "ver TEXT NOT NULL, received TEXT NOT NULL, flag TEXT NOT NULL DEFAULT '', UNIQUE (uid, device, local_id))",
    "CREATE INDEX IF NOT EXISTS bookings_chain ON bookings (uid, device, type, local_id)",
    "CREATE TABLE IF NOT EXISTS levels (id BIGSERIAL PRIMARY KEY, uid BIGINT NOT NULL, device BIGINT NOT NULL, "
    "local_id BIGINT NOT NULL, level INTEGER NOT NULL, way_dire INTEGER NOT NULL, scene INTEGER NOT NULL, "
    "weather INTEGER NOT NULL, pass INTEGER NOT NULL, score BIGINT NOT NULL, duration BIGINT NOT NULL, "
    "bike INTEGER NOT NULL, boosters TEXT NOT NULL, inter_ad INTEGER NOT NULL, meters BIGINT NOT NULL, "
    "remain INTEGER NOT NULL, revive_num INTEGER NOT NULL, revive_ad INTEGER NOT NULL, revive_gem INTEGER NOT NULL, "
    "revive_cant INTEGER NOT NULL, start_time_local TEXT NOT NULL, end_time_local TEXT NOT NULL, "
    "start_time TEXT NOT NULL, end_time TEXT NOT NULL, ver TEXT NOT NULL, received TEXT NOT NULL, "
    "flag TEXT NOT NULL DEFAULT '', UNIQUE (uid, local_id))",
    "CREATE TABLE IF NOT EXISTS best_daily (level INTEGER NOT NULL, day BIGINT NOT NULL, uid BIGINT NOT NULL, "
    "score BIGINT NOT NULL, rank_key BIGINT NOT NULL, time TEXT NOT NULL, PRIMARY KEY (level, day, uid))",
    // A day of a board is read in this index's order and from it alone; the players' rows give the names.
    "CREATE INDEX IF NOT EXISTS best_daily_board ON best_daily (level, day, rank_key, time) INCLUDE (uid, score)",
    "CREATE TABLE IF NOT EXISTS login_claims (uid BIGINT NOT NULL, day BIGINT NOT NULL, day_idx INTEGER NOT NULL, "
    "streak INTEGER NOT NULL, row_count INTEGER NOT NULL, PRIMARY KEY (uid, day))",
    "CREATE TABLE IF NOT EXISTS flags (id BIGSERIAL PRIMARY KEY, uid BIGINT NOT NULL, kind TEXT NOT NULL, "
    "row_id BIGINT NOT NULL, reason TEXT NOT NULL, created TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS flags_uid ON flags (uid)",
    "CREATE TABLE IF NOT EXISTS analytics (id BIGSERIAL PRIMARY KEY, uid BIGINT NOT NULL, device BIGINT NOT NULL, "
    "client_id BIGINT, name TEXT NOT NULL, params TEXT NOT NULL, time TEXT NOT NULL, received TEXT NOT NULL, "
    "UNIQUE (uid, device, client_id))",
    // Request counters are worth nothing after a crash, so they skip the write-ahead log.
    "CREATE UNLOGGED TABLE IF NOT EXISTS rate_counters (counter_key TEXT NOT NULL, win BIGINT NOT NULL, "
    "n BIGINT NOT NULL, PRIMARY KEY (counter_key, win))",
    "CREATE INDEX IF NOT EXISTS rate_counters_win ON rate_counters (win)",
    // The board of races the server re-rode from their replays, kept like best_daily.
    "CREATE TABLE IF NOT EXISTS best_daily_verified (level INTEGER NOT NULL, day BIGINT NOT NULL, uid BIGINT NOT NULL, "
    "score BIGINT NOT NULL, rank_key BIGINT NOT NULL, time TEXT NOT NULL, PRIMARY KEY (level, day, uid))",
    "CREATE INDEX IF NOT EXISTS best_daily_verified_board ON best_daily_verified (level, day, rank_key, time) "
    "INCLUDE (uid, score)",
    "CREATE TABLE IF NOT EXISTS replays (level_id BIGINT PRIMARY KEY, uid BIGINT NOT NULL, build TEXT NOT NULL, "
    "replay TEXT NOT NULL, received TEXT NOT NULL, state INTEGER NOT NULL DEFAULT 0, detail TEXT NOT NULL DEFAULT '', "
    "checking_since TEXT NOT NULL DEFAULT '', checked TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX IF NOT EXISTS replays_waiting ON replays (state, level_id)",
};

// Both pointers refer to string literals, so they stay valid for the whole run.
struct Prepared {
  const char* name;
  const char* sql;
};

// Each connection prepares this whole list, so an SQL mistake in one entry makes every connection
// fail to open. Arguments are matched to $1, $2 and so on by position alone, and results are read
// by column number, so a changed entry needs the same change in its method. An INSERT with DO
// NOTHING RETURNING gives no row for a duplicate, which the callers read as "already stored". In
// the board statements a smaller rank_key is the better one.
constexpr Prepared kStatements[] = {
    {"count_request",
     "INSERT INTO rate_counters (counter_key, win, n) VALUES ($1, $2, 1) ON CONFLICT (counter_key, win) "
     "DO UPDATE SET n = rate_counters.n + 1 RETURNING n"},
    {"drop_windows", "DELETE FROM rate_counters WHERE win < $1"},
    {"create_player", "INSERT INTO players (created) VALUES ($1) RETURNING uid"},
    {"create_device",
     "INSERT INTO devices (uid, did, model, ver, width, height, token_hash, created, last_login) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8) RETURNING id"},
    {"find_device", "SELECT id FROM devices WHERE uid = $1 AND did = $2"},
    {"renew_device",
     "UPDATE devices SET token_hash = $1, model = $2, ver = $3, width = $4, height = $5, last_login = $6 WHERE id = $7"},
    {"find_token", "SELECT uid, id FROM devices WHERE token_hash = $1"},
    {"find_player",
     "SELECT uid, uname, avatar, exp, gem, coin, dress, created, snapshot_time, flagged FROM players WHERE uid = $1"},
    {"save_snapshot",
     "UPDATE players SET gem = $1, coin = $2, uname = $3, avatar = $4, dress = $5, exp = $6, snapshot_time = $7 "
     "WHERE uid = $8"},
    {"add_flag", "INSERT INTO flags (uid, kind, row_id, reason, created) VALUES ($1, $2, $3, $4, $5)"},
    {"mark_player", "UPDATE players SET flagged = 1 WHERE uid = $1"},
    {"drop_best", "DELETE FROM best_daily WHERE uid = $1"},
    {"drop_verified_best", "DELETE FROM best_daily_verified WHERE uid = $1"},
    {"find_booking", "SELECT id FROM bookings WHERE uid = $1 AND device = $2 AND local_id = $3"},
    {"previous_result",
     "SELECT result FROM bookings WHERE uid = $1 AND device = $2 AND type = $3 AND local_id < $4 "
     "ORDER BY local_id DESC LIMIT 1"},
    {"insert_booking",
     "INSERT INTO bookings (uid, device, local_id, event, type, delta, result, note, time, time_local, sum, ver, "
     "received, flag) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14) "
     "ON CONFLICT (uid, device, local_id) DO NOTHING RETURNING id"},
    {"count_bookings", "SELECT COUNT(*) FROM bookings WHERE uid = $1"},
    {"claim_on", "SELECT day, day_idx, streak, row_count FROM login_claims WHERE uid = $1 AND day = $2"},
    {"claim_before",
     "SELECT day, day_idx, streak, row_count FROM login_claims WHERE uid = $1 AND day < $2 ORDER BY day DESC LIMIT 1"},
    {"latest_claim", "SELECT day, day_idx, streak, row_count FROM login_claims WHERE uid = $1 ORDER BY day DESC LIMIT 1"},
    {"record_claim",
     "INSERT INTO login_claims (uid, day, day_idx, streak, row_count) VALUES ($1, $2, $3, $4, 1) "
     "ON CONFLICT (uid, day) DO UPDATE SET row_count = login_claims.row_count + 1"},
    {"find_level", "SELECT id FROM levels WHERE uid = $1 AND local_id = $2"},
    {"insert_level",
     "INSERT INTO levels (uid, device, local_id, level, way_dire, scene, weather, pass, score, duration, bike, "
     "boosters, inter_ad, meters, remain, revive_num, revive_ad, revive_gem, revive_cant, start_time_local, "
     "end_time_local, start_time, end_time, ver, received, flag) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, "
     "$11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26) "
     "ON CONFLICT (uid, local_id) DO NOTHING RETURNING id"},
    {"offer_best",
     "INSERT INTO best_daily (level, day, uid, score, rank_key, time) "
     "SELECT $1::integer, $2::bigint, $3::bigint, $4::bigint, $5::bigint, $6::text "
     "WHERE NOT EXISTS (SELECT 1 FROM players WHERE uid = $3 AND flagged = 1) "
     "ON CONFLICT (level, day, uid) DO UPDATE SET score = excluded.score, rank_key = excluded.rank_key, "
     "time = excluded.time WHERE excluded.rank_key < best_daily.rank_key"},
    {"offer_verified_best",
     "INSERT INTO best_daily_verified (level, day, uid, score, rank_key, time) "
     "SELECT $1::integer, $2::bigint, $3::bigint, $4::bigint, $5::bigint, $6::text "
     "WHERE NOT EXISTS (SELECT 1 FROM players WHERE uid = $3 AND flagged = 1) "
     "ON CONFLICT (level, day, uid) DO UPDATE SET score = excluded.score, rank_key = excluded.rank_key, "
     "time = excluded.time WHERE excluded.rank_key < best_daily_verified.rank_key"},
    // Each day of the period is a short walk of the board's index; the days are then merged. A row of the
    // whole board is verified when the re-ridden board holds the same best for that player and day.
    {"board_rows",
     "SELECT b.rank_key, b.uid, b.score, b.time, p.uname, p.avatar, p.exp, "
     "EXISTS (SELECT 1 FROM best_daily_verified AS v WHERE v.level = $1 AND v.day = b.day AND v.uid = b.uid "
     "AND v.rank_key = b.rank_key AND v.time = b.time) "
     "FROM generate_series($2::bigint, $3::bigint) AS d(day) CROSS JOIN LATERAL "
     "(SELECT uid, score, time, rank_key, day FROM best_daily WHERE level = $1 AND day = d.day "
     "ORDER BY rank_key, time LIMIT $4) AS b JOIN players AS p ON p.uid = b.uid WHERE p.flagged = 0 "
     "ORDER BY b.rank_key, b.time"},
    {"verified_board_rows",
     "SELECT b.rank_key, b.uid, b.score, b.time, p.uname, p.avatar, p.exp, TRUE "
     "FROM generate_series($2::bigint, $3::bigint) AS d(day) CROSS JOIN LATERAL "
     "(SELECT uid, score, time, rank_key FROM best_daily_verified WHERE level = $1 AND day = d.day "
     "ORDER BY rank_key, time LIMIT $4) AS b JOIN players AS p ON p.uid = b.uid WHERE p.flagged = 0 "
     "ORDER BY b.rank_key, b.time"},
    {"insert_replay",
     "INSERT INTO replays (level_id, uid, build, replay, received, state, detail) VALUES ($1, $2, $3, $4, $5, $6, $7) "
     "ON CONFLICT (level_id) DO NOTHING"},
    {"find_replay", "SELECT uid, build, received, state, detail FROM replays WHERE level_id = $1"},
    // SKIP LOCKED: several server processes take different replays without waiting on each other.
    {"claim_replay",
     "UPDATE replays SET state = 1, checking_since = $1 WHERE level_id = (SELECT level_id FROM replays "
     "WHERE state = 0 OR (state = 1 AND checking_since < $2) ORDER BY level_id LIMIT 1 FOR UPDATE SKIP LOCKED) "
     "RETURNING level_id"},
    {"replay_job",
     "SELECT r.replay, l.uid, l.device, l.local_id, l.level, l.way_dire, l.scene, l.weather, l.pass, l.score, "
     "l.duration, l.bike, l.meters, l.end_time, l.received, l.flag FROM replays AS r JOIN levels AS l ON "
     "l.id = r.level_id WHERE r.level_id = $1"},
    {"finish_replay",
     "UPDATE replays SET state = $1, detail = $2, checked = $3, checking_since = '' WHERE level_id = $4"},
    {"replay_counts", "SELECT state, COUNT(*) FROM replays GROUP BY state"},
    {"insert_analytics",
     "INSERT INTO analytics (uid, device, client_id, name, params, time, received) VALUES ($1, $2, $3, $4, $5, $6, $7) "
     "ON CONFLICT (uid, device, client_id) DO NOTHING"},
    {"flagged_players",
     "SELECT p.uid, p.uname, f.kind, f.row_id, f.reason, f.created, b.local_id, b.event, b.type, b.delta, b.result, "
     "l.local_id, l.level, l.pass, l.score, l.duration, l.meters FROM flags AS f JOIN players AS p ON p.uid = f.uid "
     "LEFT JOIN bookings AS b ON f.kind = 'booking' AND b.id = f.row_id "
     "LEFT JOIN levels AS l ON f.kind = 'level' AND l.id = f.row_id WHERE p.flagged = 1 ORDER BY p.uid, f.id"},
};

// The return type follows the callable, so the same wrapper serves queries with a result and those
// without. Callers of the store can then catch StoreError without knowing the database library;
// Router answers it with 503.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const StoreError&) {
    // Passed on unchanged, since the next handler would wrap it again and add a second prefix.
    throw;
  } catch (const std::exception& e) {
    throw StoreError(std::string("postgresql: ") + e.what());
  }
}

// These conversions throw on a NULL or a value that does not fit the type, and Guard turns that
// into a StoreError. Columns that may be NULL therefore need an is_null test first.
int64_t I64(const pqxx::field& f) { return f.as<int64_t>(); }
int I32(const pqxx::field& f) { return f.as<int>(); }
std::string Text(const pqxx::field& f) { return f.as<std::string>(); }

// Takes the first column of the first row, and nullopt for no row. previousResult uses it too,
// although its column is a balance and not an id.
std::optional<int64_t> FirstId(const pqxx::result& r) {
  if (r.empty()) return std::nullopt;
  return I64(r[0][0]);
}

// The three claim queries select day, day_idx, streak and row_count in this same order, so one
// reader serves them all.
std::optional<ClaimRecord> FirstClaim(const pqxx::result& r) {
  if (r.empty()) return std::nullopt;
  return ClaimRecord{I64(r[0][0]), I32(r[0][1]), I32(r[0][2]), I32(r[0][3])};
}

}  // namespace

// Prepared statements belong to one database session, so they are set up again for each new
// connection.
struct PostgresStore::Connection {
  explicit Connection(const std::string& url) : conn(url) {
    // conn is open by now, since members are built before the body runs. If a prepare throws, the
    // connection is closed with it.
    for (const Prepared& p : kStatements) conn.prepare(p.name, p.sql);
  }
  pqxx::connection conn;
};

// One transaction and the connection it runs on. Work that is not committed is lost when the
// object goes, so an exception between two statements leaves no partial change.
class PostgresTx final : public StoreTx {
 public:
  // Members are built in the order they are declared, so c_ holds the connection before t_ starts
  // a transaction on it. If that start fails, the destructor does not run and the connection is
  // closed instead of going back to the pool.
  PostgresTx(PostgresStore& store, std::unique_ptr<PostgresStore::Connection> c)
      : store_(store), c_(std::move(c)), t_(Guard([&] { return std::make_unique<pqxx::work>(c_->conn); })) {}

  ~PostgresTx() override {
    try {
      // The transaction refers to the connection, so it has to end before the connection is given
      // away. Nothing may escape a destructor, hence the catch.
      t_.reset();  // aborts when not committed
    } catch (const std::exception&) {
      // The connection is dropped below if the abort could not reach the server.
    }
    // The connection is returned after a rollback as well as after a commit; release decides
    // whether it is still usable.
    store_.release(std::move(c_));
  }

  // A failure here reaches the caller as StoreError, so nobody takes lost work for saved work.
  void commit() override {
    Guard([&] { t_->commit(); });
  }

  // The insert and the increment are one statement, so two servers counting the same key at once
  // cannot lose a request. The count stays only if the caller commits.
  int64_t countRequest(const std::string& key, int64_t window) override {
    return Guard([&] {
      const int64_t n = I64(t_->exec_prepared("count_request", key, window)[0][0]);
      // The first request of a key in a window also clears old rows, which spares a separate
      // cleanup job. At window 100 the rows with win below 99 go, so the current and the previous
      // window remain.
      if (n == 1) t_->exec_prepared("drop_windows", window - 1);
      return n;
    });
  }

  // The table's sequence assigns the uid. An insert without a conflict clause either returns its
  // row or throws, so [0][0] exists.
  int64_t createPlayer(const std::string& now) override {
    return Guard([&] { return I64(t_->exec_prepared("create_player", now)[0][0]); });
  }

  // The eight arguments fill nine columns, because $8 serves as both the creation and the last
  // login time. A repeated uid and did, or a token hash already in use, breaks a unique key and
  // throws.
  int64_t createDevice(int64_t uid, const DeviceLogin& l, const std::string& tokenHash,
                       const std::string& now) override {
    return Guard([&] {
      return I64(
          t_->exec_prepared("create_device", uid, l.did, l.model, l.ver, l.width, l.height, tokenHash, now)[0][0]);
    });
  }

  // UNIQUE (uid, did) allows at most one match.
  std::optional<int64_t> findDevice(int64_t uid, const std::string& did) override {
    return Guard([&] { return FirstId(t_->exec_prepared("find_device", uid, did)); });
  }

  // The new hash replaces the old one, so from the commit on the device's former token finds
  // nothing in findToken. The creation time is left alone. An unknown deviceId changes no row and
  // raises no error.
  void renewDevice(int64_t deviceId, const DeviceLogin& l, const std::string& tokenHash,
                   const std::string& now) override {
    Guard([&] { t_->exec_prepared("renew_device", tokenHash, l.model, l.ver, l.width, l.height, now, deviceId); });
  }

  // Only the hash is stored and compared, and it is unique over all devices, so one row settles
  // both the player and the device.
  std::optional<Identity> findToken(const std::string& tokenHash) override {
    return Guard([&]() -> std::optional<Identity> {
      const pqxx::result r = t_->exec_prepared("find_token", tokenHash);
      if (r.empty()) return std::nullopt;
      return Identity{I64(r[0][0]), I64(r[0][1])};
    });
  }

  std::optional<PlayerRecord> findPlayer(int64_t uid) override {
    return Guard([&]() -> std::optional<PlayerRecord> {
      const pqxx::result r = t_->exec_prepared("find_player", uid);
      if (r.empty()) return std::nullopt;
      const pqxx::row row = r[0];
      // The numbers below follow the column order of find_player, so a column added in the middle
      // of that SELECT shifts all those after it.
      PlayerRecord p;
      p.uid = I64(row[0]);
      p.uname = Text(row[1]);
      p.avatar = I32(row[2]);
      p.exp = I64(row[3]);
      p.gem = I64(row[4]);
      p.coin = I64(row[5]);
      p.dress = Text(row[6]);
      p.created = Text(row[7]);
      p.snapshotTime = Text(row[8]);
      // The column is an INTEGER holding 0 or 1, so it is turned into a bool by hand.
      p.flagged = I32(row[9]) != 0;
      return p;
    });
  }

  // Replaces all seven values at once, and now becomes the snapshot time. The flagged mark and the
  // creation time are not touched.
  void saveSnapshot(int64_t uid, const Snapshot& v, const std::string& now) override {
    Guard([&] { t_->exec_prepared("save_snapshot", v.gem, v.coin, v.uname, v.avatar, v.dress, v.exp, now, uid); });
  }

  // Records the reason, marks the player and takes their rows off both boards. The mark also makes
  // later offers to either board insert nothing, so the player does not come back with the next
  // race. Calling it again adds another flag row, while the other three statements change nothing
  // new.
  void flagPlayer(int64_t uid, const std::string& kind, int64_t rowId, const std::string& reason,
                  const std::string& now) override {
    Guard([&] {
      t_->exec_prepared("add_flag", uid, kind, rowId, reason, now);
      t_->exec_prepared("mark_player", uid);
      t_->exec_prepared("drop_best", uid);
      t_->exec_prepared("drop_verified_best", uid);
    });
  }

  // The device is part of the key because each device numbers its own bookings: local id 5 may
  // exist once on each of a player's devices.
  std::optional<int64_t> findBooking(int64_t uid, int64_t device, int64_t localId) override {
    return Guard([&] { return FirstId(t_->exec_prepared("find_booking", uid, device, localId)); });
  }

  // Finds the nearest earlier booking of the same type, so gaps in the numbering do not matter:
  // with local ids 3 and 7 stored, asking for 9 gives the result of 7. nullopt means nothing
  // earlier is stored. The bookings_chain index has these columns in this order.
  std::optional<int64_t> previousResult(int64_t uid, int64_t device, int type, int64_t localId) override {
    return Guard([&] { return FirstId(t_->exec_prepared("previous_result", uid, device, type, localId)); });
  }

  // nullopt means this booking was stored before, and the stored row stays as it was. The unique
  // key decides this even when two requests upload the same booking at once.
  std::optional<int64_t> insertBooking(const BookingRow& r) override {
    return Guard([&] {
      return FirstId(t_->exec_prepared("insert_booking", r.uid, r.device, r.localId, r.event, r.type, r.delta,
                                       r.result, r.note, r.time, r.timeLocal, r.sum, r.ver, r.received, r.flag));
    });
  }

  // COUNT without grouping gives one row even for a player with no bookings, then with 0.
  int64_t countBookings(int64_t uid) override {
    return Guard([&] { return I64(t_->exec_prepared("count_bookings", uid)[0][0]); });
  }

  std::optional<ClaimRecord> claimOn(int64_t uid, int64_t day) override {
    return Guard([&] { return FirstClaim(t_->exec_prepared("claim_on", uid, day)); });
  }

  // Looks strictly before day, so a claim already recorded on that day does not count as its own
  // predecessor. Days may have been skipped, and the returned day tells the caller how far back
  // the claim lies.
  std::optional<ClaimRecord> claimBefore(int64_t uid, int64_t day) override {
    return Guard([&] { return FirstClaim(t_->exec_prepared("claim_before", uid, day)); });
  }

  std::optional<ClaimRecord> latestClaim(int64_t uid) override {
    return Guard([&] { return FirstClaim(t_->exec_prepared("latest_claim", uid)); });
  }

  // The first claim of a day stores dayIdx and streak with a count of 1. A repeat only raises the
  // count, so the second call's dayIdx and streak are ignored.
  void recordClaim(int64_t uid, int64_t day, int dayIdx, int streak) override {
    Guard([&] { t_->exec_prepared("record_claim", uid, day, dayIdx, streak); });
  }

  // Unlike bookings, races are keyed by player and local id alone, so the same local id from a
  // second device counts as the same race.
  std::optional<int64_t> findLevel(int64_t uid, int64_t localId) override {
    return Guard([&] { return FirstId(t_->exec_prepared("find_level", uid, localId)); });
  }

  // The 26 arguments must keep the order of the column list; many neighbours are integers, so
  // swapping two of them would be stored without an error. A race already present gives nullopt
  // and is not overwritten.
  std::optional<int64_t> insertLevel(const LevelRow& r) override {
    return Guard([&] {
      return FirstId(t_->exec_prepared("insert_level", r.uid, r.device, r.localId, r.level, r.wayDire, r.scene,
                                       r.weather, r.pass, r.score, r.duration, r.bike, r.boosters, r.interAd,
                                       r.meters, r.remain, r.reviveNum, r.reviveAd, r.reviveGem, r.reviveCant,
                                       r.startTimeLocal, r.endTimeLocal, r.startTime, r.endTime, r.ver,
                                       r.received, r.flag));
    });
  }

  // Keeps one row for each level, day and player, replaced only by a strictly smaller rank key.
  // With -1200 stored, -1500 takes its place, while another -1200 leaves the row and its earlier
  // time. A flagged player's offer inserts nothing and raises no error.
  void offerBest(const BestOffer& o) override {
    Guard([&] { t_->exec_prepared("offer_best", o.level, o.day, o.uid, o.score, o.rankKey, o.time); });
  }

  // perDay limits each day by itself, so 7 days at 50 rows can yield up to 350. A player may
  // appear once for each day. Rows arrive best first over the whole period, with the earlier time
  // first on a tie.
  void boardRows(int level, int64_t fromDay, int64_t toDay, int perDay, bool verifiedOnly,
                 const std::function<bool(const RankEntry&)>& visit) override {
    Guard([&] {
      // The same entry is refilled for each row, so a visitor that wants to keep one has to copy
      // it.
      RankEntry e;
      const char* which = verifiedOnly ? "verified_board_rows" : "board_rows";
      for (const pqxx::row row : t_->exec_prepared(which, level, fromDay, toDay, perDay)) {
        e.rankKey = I64(row[0]);
        e.uid = I64(row[1]);
        e.score = I64(row[2]);
        e.time = Text(row[3]);
        e.uname = Text(row[4]);
        e.avatar = I32(row[5]);
        e.exp = I64(row[6]);
        // The verified board's query selects TRUE in this column, so both statements can be read
        // by the same loop.
        e.verified = row[7].as<bool>();
        // The visitor ends the walk by returning false, for instance once it has enough players.
        // What it throws also passes through Guard.
        if (!visit(e)) break;
      }
    });
  }

  // Follows the same rules as offerBest on a separate table, so a player's verified best may
  // differ from their best on the whole board.
  void offerVerifiedBest(const BestOffer& o) override {
    Guard([&] { t_->exec_prepared("offer_verified_best", o.level, o.day, o.uid, o.score, o.rankKey, o.time); });
  }

  // False means the race already has a replay; the first one stays and the new text is dropped.
  bool insertReplay(const ReplayRow& r) override {
    return Guard([&] {
      return t_->exec_prepared("insert_replay", r.levelId, r.uid, r.build, r.replay, r.received,
                               static_cast<int>(r.state), r.detail)
                 .affected_rows() > 0;
    });
  }

  std::optional<ReplayRow> findReplay(int64_t levelId) override {
    return Guard([&]() -> std::optional<ReplayRow> {
      const pqxx::result res = t_->exec_prepared("find_replay", levelId);
      if (res.empty()) return std::nullopt;
      // The query leaves out the replay text, which can be large, so the replay field stays as
      // constructed. The level id comes from the argument.
      ReplayRow r;
      r.levelId = levelId;
      r.uid = I64(res[0][0]);
      r.build = Text(res[0][1]);
      r.received = Text(res[0][2]);
      r.state = static_cast<ReplayState>(I32(res[0][3]));
      r.detail = Text(res[0][4]);
      return r;
    });
  }

  // The claim and the read of its race share one transaction, and the caller must commit for the
  // claim to hold. The lowest level_id is taken from the waiting replays and from those whose
  // check began before staleBefore. Rows locked by another server are skipped, so two workers do
  // not get the same replay at once.
  std::optional<ReplayJob> claimReplay(const std::string& now, const std::string& staleBefore) override {
    return Guard([&]() -> std::optional<ReplayJob> {
      const auto levelId = FirstId(t_->exec_prepared("claim_replay", now, staleBefore));
      if (!levelId) return std::nullopt;
      const pqxx::result res = t_->exec_prepared("replay_job", *levelId);
      if (res.empty()) return std::nullopt;
      const pqxx::row row = res[0];
      ReplayJob j;
      j.levelId = *levelId;
      j.replay = Text(row[0]);
      // Only the race columns that replay_job selects are filled; the rest, such as boosters and
      // the revive counts, stay as constructed and must not be read as stored values.
      LevelRow& l = j.race;
      l.uid = I64(row[1]);
      l.device = I64(row[2]);
      l.localId = I64(row[3]);
      l.level = I32(row[4]);
      l.wayDire = I32(row[5]);
      l.scene = I32(row[6]);
      l.weather = I32(row[7]);
      l.pass = I32(row[8]);
      l.score = I64(row[9]);
      l.duration = I64(row[10]);
      l.bike = I32(row[11]);
      l.meters = I64(row[12]);
      l.endTime = Text(row[13]);
      l.received = Text(row[14]);
      l.flag = Text(row[15]);
      return j;
    });
  }

  // Clearing checking_since ends the claim. The same call puts a replay back in the queue when the
  // state passed is Waiting, as a stopped worker does. The enum is stored by its number, and
  // claim_replay compares with 0 and 1, so renumbering it would change the meaning of stored rows.
  void finishReplay(int64_t levelId, ReplayState state, const std::string& detail, const std::string& now) override {
    Guard([&] { t_->exec_prepared("finish_replay", static_cast<int>(state), detail, now, levelId); });
  }

  std::vector<int64_t> replayCounts() override {
    return Guard([&] {
      // GROUP BY gives no row for a state without replays, so the zeros are set beforehand: 3 rows
      // in state 0 and 10 in state 2 give 3, 0, 10, 0, 0.
      std::vector<int64_t> counts(5, 0);
      for (const pqxx::row row : t_->exec_prepared("replay_counts")) {
        const int st = I32(row[0]);
        // The test keeps a number outside the five slots from writing past the vector.
        if (st >= 0 && st < 5) counts[static_cast<size_t>(st)] = I64(row[1]);
      }
      return counts;
    });
  }

  // An event with a client id is stored once for each player and device, and a repeat returns
  // false. Without one the column is NULL, and NULLs do not conflict in a unique key, so each such
  // event is stored.
  bool insertAnalytics(const Identity& who, const AnalyticsEvent& e, const std::string& now) override {
    return Guard([&] {
      // The calls are written out twice because an int64 and a nullptr have no common type to
      // choose between in one argument.
      const pqxx::result r =
          e.clientId ? t_->exec_prepared("insert_analytics", who.uid, who.deviceId, *e.clientId, e.name, e.params,
                                         e.time, now)
                     : t_->exec_prepared("insert_analytics", who.uid, who.deviceId, nullptr, e.name, e.params, e.time,
                                         now);
      return r.affected_rows() > 0;
    });
  }

  std::vector<FlaggedPlayer> flaggedPlayers() override {
    return Guard([&] {
      std::vector<FlaggedPlayer> out;
      for (const pqxx::row row : t_->exec_prepared("flagged_players")) {
        const int64_t uid = I64(row[0]);
        // The rows come ordered by player, so a new uid starts a new entry and the flags that
        // follow join the last one. Without that order a player would be listed several times.
        if (out.empty() || out.back().uid != uid) out.push_back({uid, Text(row[1]), {}});
        FlagRecord f;
        f.kind = Text(row[2]);
        f.rowId = I64(row[3]);
        f.reason = Text(row[4]);
        f.created = Text(row[5]);
        // local_id is NOT NULL in both tables, so a NULL here means the outer join found no row. A
        // flag has one kind, so at most one of the two joins matches; if neither does, the summary
        // stays as constructed.
        if (!row[6].is_null())
          f.row = BookingSummary(I64(row[6]), I32(row[7]), I32(row[8]), I64(row[9]), I64(row[10]));
        else if (!row[11].is_null())
          f.row = LevelSummary(I64(row[11]), I32(row[12]), I32(row[13]), I64(row[14]), I64(row[15]), I64(row[16]));
        out.back().flags.push_back(std::move(f));
      }
      return out;
    });
  }

 private:
  // Held by reference because the destructor returns the connection to it, so the store must
  // outlive its transactions.
  PostgresStore& store_;
  std::unique_ptr<PostgresStore::Connection> c_;
  // Declared after c_, since it is built on that connection.
  std::unique_ptr<pqxx::work> t_;
};

// The store opens its first connection here, so a wrong address or an unreachable server fails at
// the start rather than at the first request.
PostgresStore::PostgresStore(std::string url) : url_(std::move(url)) {
  auto c = Guard([&] { return std::make_unique<Connection>(url_); });
  Guard([&] {
    pqxx::work t(c->conn);
    // Several processes may start on a fresh database at once; one creates the tables, the others wait.
    t.exec("SELECT pg_advisory_xact_lock(7177001)");
    // All tables and indexes are made in one transaction, so a failure halfway leaves none of the
    // new ones behind. The advisory lock is held until that transaction ends.
    for (const char* sql : kSchema) t.exec(sql);
    t.commit();
  });
  // The connection used for the setup becomes the first idle one, which the first begin picks up.
  release(std::move(c));
}

// Written here because deleting the idle connections needs the full definition of Connection,
// which is in this file.
PostgresStore::~PostgresStore() = default;

// Takes the connection returned last. There is no upper limit: as many connections open as there
// are transactions at the same time, and they stay in the pool afterwards.
std::unique_ptr<PostgresStore::Connection> PostgresStore::acquire() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  // Opened outside the lock, so a slow connect does not hold up requests that could use an idle
  // connection or return one.
  return Guard([&] { return std::make_unique<Connection>(url_); });
}

void PostgresStore::release(std::unique_ptr<Connection> c) {
  // A connection that broke is dropped; the next request opens a fresh one.
  if (!c || !c->conn.is_open()) return;
  // Only the list needs the lock. The connection belongs to the caller until it is pushed.
  std::lock_guard<std::mutex> lock(mutex_);
  idle_.push_back(std::move(c));
}

// Ownership of the connection passes to the transaction, which hands it back in its destructor. If
// no connection can be opened, the caller gets a StoreError and no transaction.
std::unique_ptr<StoreTx> PostgresStore::begin() { return std::make_unique<PostgresTx>(*this, acquire()); }

}  // namespace vq::server
