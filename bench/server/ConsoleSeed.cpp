/*
 * Turns a plan into a repeatable set of rows and streams them as text into a sink, one table at a
 * time. For each table the seeder calls begin with the column names, row for each record and end,
 * which commits; the sinks hold a transaction and a writer only between begin and end. Most values
 * follow from the player index, the row index and the plan's now, while ordinary races draw score
 * and meters from a fixed-seed generator. Board rows and flags are collected while the races are
 * written, so their tables must come after levels.
 */
#include "ConsoleSeed.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <memory>
#include <pqxx/pqxx>

#include "domain/CheckValue.h"
#include "domain/Crypto.h"
#include "domain/WireTime.h"

namespace vq::server::bench {

namespace {

std::string S(int64_t v) { return std::to_string(v); }

// A small fixed generator, so every run seeds the same rows.
struct Mix {
  // The state must start nonzero: shifts and xors of zero give zero for ever.
  uint64_t s;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Gives 0 to n - 1; n must be positive.
  int64_t below(int64_t n) { return static_cast<int64_t>(next() % static_cast<uint64_t>(n)); }
};

// Opens an existing file without the create flag, so the file and its tables must be there before
// seeding.
class SqliteTables final : public TableSink {
 public:
  explicit SqliteTables(const std::string& path) : db_(path, SQLite::OPEN_READWRITE) {
    db_.exec("PRAGMA journal_mode=WAL");
    // SQLite stops waiting for the disk, which speeds the load; a power cut may damage the file,
    // so this suits only data that can be seeded again.
    db_.exec("PRAGMA synchronous=OFF");
  }
  void begin(const std::string& table, const std::vector<std::string>& columns) override {
    std::string cols, marks;
    for (const std::string& c : columns) {
      cols += (cols.empty() ? "" : ", ") + c;
      marks += marks.empty() ? "?" : ", ?";
    }
    // One transaction spans the whole table, which avoids paying for a commit on each row. If a
    // row throws, destroying the uncommitted transaction rolls that table back.
    tx_ = std::make_unique<SQLite::Transaction>(db_);
    insert_ = std::make_unique<SQLite::Statement>(db_, "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")");
  }
  void row(const Row& values) override {
    // A statement that has run must be reset before it takes new values. SQLite numbers its
    // parameters from 1, hence the i + 1 below.
    insert_->reset();
    for (size_t i = 0; i < values.size(); ++i) insert_->bind(static_cast<int>(i + 1), values[i]);
    insert_->exec();
  }
  void end() override {
    insert_.reset();
    tx_->commit();
    tx_.reset();
  }

 private:
  // Declared first so that it is destroyed last: the transaction and the statement both refer to
  // this connection.
  SQLite::Database db_;
  std::unique_ptr<SQLite::Transaction> tx_;
  std::unique_ptr<SQLite::Statement> insert_;
};

// COPY takes a row as a tuple; the tables here have these widths.
template <size_t... I>
void Put(pqxx::stream_to& s, const Row& r, std::index_sequence<I...>) {
  // The index pack expands to r[0], r[1] and so on. The subscript is unchecked, so the row must
  // have at least as many values as the pack has indexes.
  s << std::make_tuple(r[I]...);
}

class PostgresTables final : public TableSink {
 public:
  explicit PostgresTables(const std::string& url) : conn_(url) {}
  void begin(const std::string& table, const std::vector<std::string>& columns) override {
    // A connection carries one transaction at a time, so end must have released the previous one
    // before the next table begins.
    tx_ = std::make_unique<pqxx::work>(conn_);
    stream_ = std::make_unique<pqxx::stream_to>(*tx_, table, columns);
  }
  void row(const Row& v) override {
    // A tuple's width is fixed at compile time, so each row width needs its own case: 6 for
    // best_daily and flags, 8 for analytics, 10 for players and devices, 15 for bookings, 27 for
    // levels. Adding a column to a table means adding its new width here.
    switch (v.size()) {
      case 6: Put(*stream_, v, std::make_index_sequence<6>()); break;
      case 8: Put(*stream_, v, std::make_index_sequence<8>()); break;
      case 10: Put(*stream_, v, std::make_index_sequence<10>()); break;
      case 15: Put(*stream_, v, std::make_index_sequence<15>()); break;
      case 27: Put(*stream_, v, std::make_index_sequence<27>()); break;
      default: throw std::runtime_error("no COPY for a row of " + std::to_string(v.size()) + " columns");
    }
  }
  void end() override {
    // Finishes the COPY and brings up any error it met; this must happen before the commit, since
    // the stream runs inside the transaction.
    stream_->complete();
    stream_.reset();
    tx_->commit();
    tx_.reset();
  }

 private:
  pqxx::connection conn_;
  std::unique_ptr<pqxx::work> tx_;
  std::unique_ptr<pqxx::stream_to> stream_;
};

}  // namespace

std::unique_ptr<TableSink> SqliteSink(const std::string& path) { return std::make_unique<SqliteTables>(path); }
std::unique_ptr<TableSink> PostgresSink(const std::string& url) { return std::make_unique<PostgresTables>(url); }

// The index counts from 0 while uids count from 1, so rider0 is uid 1.
std::string SeedName(int index) { return "rider" + std::to_string(index); }

int64_t SeedTables(const SeedPlan& p, TableSink& sink) {
  int64_t written = 0;
  // Widened before multiplying, so a long period cannot overflow int.
  const int64_t span = int64_t{p.days} * 86400;
  const int64_t first = p.now - span;
  // Each player joined at a moment of the period and does everything after it.
  const auto joined = [&](int i) { return first + span * i / p.players; };
  // With flaggedEvery at 100, indexes 99, 199 and so on are flagged, which are uids 100, 200 and
  // so on.
  const auto flagged = [&](int i) { return i % p.flaggedEvery == p.flaggedEvery - 1; };
  // Spaces the events evenly between joining and now: with three events they fall at 1/4, 1/2 and
  // 3/4 of that stretch. Times never fall as k grows, so a player's row order is also time order.
  const auto at = [&](int i, int64_t k, int64_t of) { return joined(i) + (p.now - joined(i)) * (k + 1) / (of + 1); };

  // A player's uid is the index plus one, and the single device row gets the same number as its
  // id. That is why later tables write S(i + 1) for both uid and device.
  sink.begin("players", {"uid", "uname", "avatar", "exp", "gem", "coin", "dress", "created", "snapshot_time", "flagged"});
  for (int i = 0; i < p.players; ++i, ++written)
    sink.row({S(i + 1), SeedName(i), S(1 + i % 12), S((int64_t{i} * 7919) % 400000), S(i % 90), S(1000 + i % 5000), "{}",
              FormatWireTime(joined(i)), FormatWireTime(at(i, 0, 1)), flagged(i) ? "1" : "0"});
  sink.end();

  sink.begin("devices", {"id", "uid", "did", "model", "ver", "width", "height", "token_hash", "created", "last_login"});
  for (int i = 0; i < p.players; ++i, ++written)
    sink.row({S(i + 1), S(i + 1), "bench-device-" + S(i), "Bench Phone " + S(i % 20), "1.0.0", "2400", "1080",
              Sha256Hex("bench-token-" + S(i)), FormatWireTime(joined(i)), FormatWireTime(at(i, 1, 2))});
  sink.end();

  // Ledger: race coins, bikes bought, achievement gems, each row's check value and balance chain sound.
  sink.begin("bookings", {"id", "uid", "device", "local_id", "event", "type", "delta", "result", "note", "time",
                          "time_local", "sum", "ver", "received", "flag"});
  const int64_t others = p.ledgerRows - p.whaleRows;
  int64_t id = 1;
  for (int i = 0; i < p.players; ++i) {
    // Index 0 is the whale; the others share the rest, the remainder going one row each to the
    // first of them. By default 980000 rows over 99999 players give 9 each with 80009 left over,
    // so indexes 1 to 80009 get 10. The division needs at least two players.
    const int64_t rows = i == 0 ? p.whaleRows : others / (p.players - 1) + (i <= others % (p.players - 1) ? 1 : 0);
    int64_t coin = 1000, gem = 0;
    for (int64_t k = 0; k < rows; ++k, ++id, ++written) {
      const int kind = static_cast<int>(k % 5);
      const int event = kind == 3 ? 111 : kind == 4 ? 121 : 51;
      const int type = kind == 4 ? kMoneyGem : kMoneyCoin;
      // Spending is capped at the coins held, so the balance cannot go below zero. From 1000 the
      // first rows add 40, 53 and 66 to reach 1159, the fourth takes 300 and leaves 859, and the
      // fifth adds 5 gems.
      const int64_t delta = kind == 3 ? -std::min<int64_t>(coin, 300) : kind == 4 ? 5 : 40 + (k * 13) % 120;
      // A reference, so that coins and gems each keep their own running chain across the player's
      // rows.
      int64_t& balance = type == kMoneyGem ? gem : coin;
      balance += delta;
      const std::string when = FormatWireTime(at(i, k, rows));
      // The check value is computed from the same event, type, delta and new balance stored in
      // this row; changing one without the other makes the row unsound.
      sink.row({S(id), S(i + 1), S(i + 1), S(k + 1), S(event), S(type), S(delta), S(balance), kind == 4 ? "101_1" : "",
                when, when, CheckValue(event, type, delta, balance), "1.0.0", when, ""});
    }
  }
  sink.end();

  // Races, and the board rows the sound ones made; flagged players' boards rows are gone.
  std::map<std::tuple<int, int64_t, int64_t>, std::pair<int64_t, std::string>> best;  // (level, day, uid) -> score, time
  sink.begin("levels", {"id", "uid", "device", "local_id", "level", "way_dire", "scene", "weather", "pass", "score",
                        "duration", "bike", "boosters", "inter_ad", "meters", "remain", "revive_num", "revive_ad",
                        "revive_gem", "revive_cant", "start_time_local", "end_time_local", "start_time", "end_time", "ver",
                        "received", "flag"});
  // Ordinary races draw a score and then meters, and cheating ones draw nothing. Reordering or
  // adding draws changes the rows that follow.
  Mix mix{0x9e3779b97f4a7c15ull};
  id = 1;
  std::vector<std::pair<int64_t, int64_t>> flaggedRaces;  // (uid, race id)
  for (int i = 0; i < p.players; ++i) {
    for (int k = 0; k < p.racesPerPlayer; ++k, ++id, ++written) {
      const int64_t end = at(i, k, p.racesPerPlayer);
      // Only a flagged player's last race is a cheat: 40000 meters in 120 s is about 333 m/s,
      // against at most about 29 m/s for the others.
      const bool cheat = flagged(i) && k == p.racesPerPlayer - 1;
      const int64_t score = cheat ? 9000 : 300 + mix.below(2500);
      const int64_t meters = cheat ? 40000 : 1500 + mix.below(2000);
      const std::string e = FormatWireTime(end), s = FormatWireTime(end - 125);
      sink.row({S(id), S(i + 1), S(i + 1), S(k + 1), "9901", "1", S(1 + k % 5), S(1 + i % 6), "1", S(score), "120000",
                S(1 + i % 8), "", "0", S(meters), "0", "0", "0", "0", "0", s, e, s, e, "1.0.0", e,
                cheat ? "distance_over_time" : ""});
      if (cheat) flaggedRaces.emplace_back(i + 1, id);
      // Drops all races of a flagged player from the boards, the ordinary ones too. It has to stay
      // below the line that collects the cheating race for the flags table.
      if (flagged(i)) continue;
      // Looking up a new key creates an empty entry, and its empty time marks the first race of
      // that day. On equal scores the earlier race keeps its place.
      auto& b = best[{9901, DayNumber(end), i + 1}];
      if (b.second.empty() || score > b.first) b = {score, e};
    }
  }
  sink.end();

  sink.begin("best_daily", {"level", "day", "uid", "score", "rank_key", "time"});
  // The map yields rows ordered by level, day and uid. The rank key is the negated score, so
  // ascending order puts the best first: -2500 comes before -300.
  for (const auto& [key, v] : best) {
    const auto& [level, day, uid] = key;
    sink.row({S(level), S(day), S(uid), S(v.first), S(-v.first), v.second});
    ++written;
  }
  sink.end();

  sink.begin("flags", {"id", "uid", "kind", "row_id", "reason", "created"});
  id = 1;
  // The row_id is the id the race was given in levels, so ids there must keep matching the order
  // in which races were written.
  for (const auto& [uid, race] : flaggedRaces)
    sink.row({S(id++), S(uid), "level", S(race), "distance_over_time", FormatWireTime(p.now - 3600)}), ++written;
  sink.end();

  sink.begin("analytics", {"id", "uid", "device", "client_id", "name", "params", "time", "received"});
  const char* names[] = {"level_start", "level_end", "ad_show", "garage_open", "bike_buy"};
  id = 1;
  for (int i = 0; i < p.players; ++i)
    for (int k = 0; k < p.eventsPerPlayer; ++k, ++id, ++written) {
      const std::string when = FormatWireTime(at(i, k, p.eventsPerPlayer));
      // Adding i shifts the starting name from player to player: the first gets names 0, 1, 2, the
      // second 1, 2, 3, so all five occur even with three events each.
      sink.row({S(id), S(i + 1), S(i + 1), S(k + 1), names[(i + k) % 5], "{}", when, when});
    }
  sink.end();
  return written;
}

}  // namespace vq::server::bench
