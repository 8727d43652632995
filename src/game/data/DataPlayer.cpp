/*
 * Keeps the player's values as named rows of one table and mirrors them in fields, so that getters
 * answer without touching the database. initTables has to run before initData, which reads the
 * rows, adds the missing ones and fills the fields. Balance and experience changes go from disk to
 * memory: they read the stored value under a write lock, write the new one, commit, and only then
 * touch the fields. The plain setters and best scores take the other direction, field first and
 * row second. Code that holds its own transaction uses WriteBalanceChange and ApplyBalanceChange
 * directly, in that order, with the commit between them.
 */
#include "game/data/DataPlayer.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/detail/Connection.h"
#include "platform/core/Random.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
// Built on first use and emptied by ResetInstance. The next getInstance then gives an object with
// the header's initial values, which needs initData again.
std::unique_ptr<DataPlayer>& owned() {
  static std::unique_ptr<DataPlayer> s;
  return s;
}
// The one prepared statement kept between calls, shared by every Modify that writes a number. It
// is tied to the connection it was prepared on, so it has to go before that connection is
// replaced.
std::unique_ptr<SQLite::Statement>& modifyValStatement() {
  static std::unique_ptr<SQLite::Statement> s;
  return s;
}

SQLite::Database& con() { return data::Connection(); }

// A version part that is not a whole number counts as 0, so "1.2.beta" compares like "1.2.0". Parts are
// kept as digit strings without leading zeros, so numbers of any length compare correctly.
std::vector<std::string> VersionParts(const std::string& v) {
  std::vector<std::string> parts;
  std::string piece;
  auto push = [&] {
    const bool number = !piece.empty() && std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Leading zeros are cut: "007" becomes "7". For "000" find_first_not_of gives npos, which min
    // turns into the length, so the part becomes empty, the same form that "beta" and a missing
    // part take.
    std::string n = number ? piece.substr(std::min(piece.find_first_not_of('0'), piece.size())) : std::string();
    parts.push_back(n);
    piece.clear();
  };
  for (char c : v) {
    if (c == '.') push();
    else piece += c;
  }
  // The last part has no dot after it and is pushed here. An empty text thus gives one empty part,
  // not none.
  push();
  return parts;
}

// Without leading zeros the longer digit string is the larger number: "10" beats "9" by length
// alone. Only parts of equal length are compared digit by digit.
int ComparePart(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}
}  // namespace

DataPlayer* DataPlayer::getInstance() {
  if (!owned()) owned() = std::make_unique<DataPlayer>();
  return owned().get();
}

void DataPlayer::ResetInstance() {
  modifyValStatement().reset();
  owned().reset();
}

bool DataPlayer::initTables() {
  // The UNIQUE on name is what setToken's ON CONFLICT clause relies on, and it makes a second
  // Insert of the same name throw.
  con().exec(
      "CREATE TABLE IF NOT EXISTS t_player (name VARCHAR(128) NOT NULL UNIQUE, val INT DEFAULT 0, str VARCHAR(128) "
      "DEFAULT '')");
  return true;
}

// The result is a storage key. If its form changed, initData would not find the scores already
// stored and would start new rows at 0.
std::string DataPlayer::BestScoreRow(SinglePlayMode mode, WayDireMode way) {
  return "best_" + RacingGameConfig::singleMode2Str(Code(mode)).value_or("") + "_" + std::to_string(Code(way));
}

// Throws on failure, a name already present included. initData calls it only for names its SELECT
// did not return, and catches what it throws.
void DataPlayer::Insert(const std::string& name, int64_t val, const std::string& str) {
  SQLite::Statement q(con(), "INSERT INTO t_player (name, val, str) VALUES (?, ?, ?)");
  q.bind(1, name);
  q.bind(2, static_cast<int64_t>(val));
  q.bind(3, str);
  q.exec();
}

void DataPlayer::initData() {
  try {
    std::map<std::string, int64_t> vals;
    std::map<std::string, std::string> strs;
    {
      // The enclosing block finishes this SELECT before the inserts below begin. Both columns are
      // read for each row, since which one matters depends on the name.
      SQLite::Statement q(con(), "SELECT name, val, str FROM t_player");
      while (q.executeStep()) {
        const std::string name = q.getColumn(0).getString();
        vals[name] = q.getColumn(1).getInt64();
        strs[name] = q.getColumn(2).getString();
      }
    }
    struct Row {
      const char* name;
      int64_t val;
      std::string str;
    };
    // The whole table is evaluated on each load, random name and current time included, but an
    // entry is used only when its row is missing.
    const Row defaults[] = {
        {"gem", 0, ""},
        {"coin", 1000, ""},
        {"uid", 0, ""},
        {"uname", 0, RandName()},
        {"avatar", 1, ""},
        {"exp", 0, ""},
        {"bike", RacingGameConfig::DEFAULT_BIKE_ID, ""},
        {"device_id", 0, ""},
        {"create_time", 0, DateTime::Now().ToString()},
        {"quality_recommend", -1, ""},
        {"login_reward_day", 0, ""},
        {"login_reward_streak", 0, ""},
        {"login_reward_claim_time", 0, INIT_DATE},
    };
    // A stored row always wins over its default. A default that is inserted also goes into the
    // maps, so the assignments below need no separate case for a new record: coin is inserted as
    // 1000 and numCoin then reads 1000.
    for (const Row& r : defaults) {
      if (vals.count(r.name)) continue;
      Insert(r.name, r.val, r.str);
      vals[r.name] = r.val;
      strs[r.name] = r.str;
    }
    bestScores.clear();
    for (SinglePlayMode mode : ALL_SINGLE_PLAY_MODES) {
      auto& byWay = bestScores[mode];
      for (WayDireMode way : ALL_WAY_DIRE_MODES) {
        const std::string name = BestScoreRow(mode, way);
        if (auto it = vals.find(name); it != vals.end()) {
          byWay[way] = static_cast<int>(it->second);
        } else {
          Insert(name, 0, "");
          vals[name] = 0;
          byWay[way] = 0;
        }
      }
    }
    // An exception before this point leaves these fields as they were.
    numGem = vals["gem"];
    numCoin = vals["coin"];
    uid = vals["uid"];
    avatar = static_cast<int>(vals["avatar"]);
    exp = vals["exp"];
    bike = static_cast<int>(vals["bike"]);
    deviceId = vals["device_id"];
    qualityRecommend = static_cast<int>(vals["quality_recommend"]);
    loginRewardDay = static_cast<int>(vals["login_reward_day"]);
    loginRewardStreak = static_cast<int>(vals["login_reward_streak"]);
    uname = strs["uname"];
    // Row "token" has no default above, so its absence is normal and means an empty token.
    token = strs.count("token") ? strs["token"] : std::string();
    // The level has no row of its own. It is derived from exp here and in AddExp, so the two must
    // change together.
    level = RacingGameConfig::exp2Level(exp);
    // A time that cannot be parsed does not stop the load: creation falls back to now, the reward
    // claim to the epoch.
    createTime = DateTime::Parse(strs["create_time"]).value_or(DateTime::Now());
    loginRewardClaimTime = DateTime::Parse(strs["login_reward_claim_time"]).value_or(DateTime::Epoch());
  } catch (const std::exception& e) {
    Log::error("DataPlayer.initData failed: {}", e.what());
  }
}

int64_t DataPlayer::StoredVal(const std::string& name) {
  SQLite::Statement q(con(), "SELECT val FROM t_player WHERE name=?");
  q.bind(1, name);
  // A missing row must not pass for a balance of 0. The exception leaves the caller's transaction
  // uncommitted.
  if (!q.executeStep()) throw std::runtime_error("no row " + name);
  return q.getColumn(0).getInt64();
}

// With 1000 stored, a delta of -300 books -300 with balance 700 and writes 700, while -1200 would
// give -200 and is refused. Refusals come before the first write. After it, failures throw, so
// that the caller's transaction undoes the ledger row too.
std::optional<int64_t> DataPlayer::WriteBalanceChange(MoneyType type, int64_t delta, BookingEventType eventType,
                                                      const std::string& note) {
  const bool gem = type == MoneyType::GEM;
  const char* row = gem ? "gem" : "coin";
  // Worked out from the value on disk, read under the caller's write lock, so no copy that another
  // writer has outdated is ever written back.
  const int64_t stored = StoredVal(row);
  int64_t next = 0;
  if (__builtin_add_overflow(stored, delta, &next)) {
    Log::error("DataPlayer.{} refused: {} {} does not fit", gem ? "AddGem" : "AddCoin", stored, delta);
    return std::nullopt;
  }
  // Exactly 0 is allowed, so the whole balance can be spent.
  if (next < 0) return std::nullopt;
  if (!DataBooking::getInstance()->Add(eventType, type, delta, next, note))
    throw std::runtime_error("the ledger row was refused");
  // Modify reports failure as false. Turning that into an exception keeps a ledger row from being
  // committed without its balance.
  if (!Modify(row, next)) throw std::runtime_error("the balance row was refused");
  return next;
}

// The field is set before the notification, so a listener that asks for the balance gets the new
// one.
void DataPlayer::ApplyBalanceChange(MoneyType type, int64_t balance) {
  const bool gem = type == MoneyType::GEM;
  (gem ? numGem : numCoin) = balance;
  NotificationCenter::getInstance()->Notify(gem ? NotificationCenter::GEM_CHANGE : NotificationCenter::COIN_CHANGE);
}

bool DataPlayer::ChangeBalance(MoneyType type, int64_t delta, BookingEventType eventType, const std::string& note) {
  std::optional<int64_t> next;
  try {
    // The write lock is taken before the stored balance is read. The ledger row and the balance it
    // leads to commit together or not at all; memory follows once both are stored.
    SQLite::Transaction tx(con(), SQLite::TransactionBehavior::IMMEDIATE);
    next = WriteBalanceChange(type, delta, eventType, note);
    // Leaving without a commit rolls the transaction back as tx is destroyed.
    if (!next) return false;
    tx.commit();
  } catch (const std::exception& e) {
    // The label follows the currency only, so a failed SubGem is logged as AddGem.
    Log::error("DataPlayer.{} failed: {}", type == MoneyType::GEM ? "AddGem" : "AddCoin", e.what());
    return false;
  }
  ApplyBalanceChange(type, *next);
  return true;
}

bool DataPlayer::AddGem(int delta, BookingEventType eventType, const std::string& note) {
  return ChangeBalance(MoneyType::GEM, delta, eventType, note);
}

// The ledger receives signed amounts: a spend of 50 is booked as -50.
bool DataPlayer::SubGem(int delta, BookingEventType eventType, const std::string& note) {
  return ChangeBalance(MoneyType::GEM, -static_cast<int64_t>(delta), eventType, note);
}

bool DataPlayer::AddCoin(int delta, BookingEventType eventType, const std::string& note) {
  return ChangeBalance(MoneyType::COIN, delta, eventType, note);
}

bool DataPlayer::SubCoin(int delta, BookingEventType eventType, const std::string& note) {
  return ChangeBalance(MoneyType::COIN, -static_cast<int64_t>(delta), eventType, note);
}

// Follows the same read, check, write and commit order as a balance change, but books no ledger
// row and raises no notification.
bool DataPlayer::AddExp(int delta, const std::string&) {
  int64_t next = 0;
  try {
    SQLite::Transaction tx(con(), SQLite::TransactionBehavior::IMMEDIATE);
    const int64_t stored = StoredVal("exp");
    if (__builtin_add_overflow(stored, static_cast<int64_t>(delta), &next)) {
      Log::error("DataPlayer.AddExp refused: {} {} does not fit", stored, delta);
      return false;
    }
    if (next < 0) return false;
    if (!Modify("exp", next)) return false;
    tx.commit();
  } catch (const std::exception& e) {
    Log::error("DataPlayer.AddExp failed: {}", e.what());
    return false;
  }
  exp = next;
  level = RacingGameConfig::exp2Level(exp);
  return true;
}

bool DataPlayer::AddReward(const RewardItem& item, BookingEventType eventType, const std::string& note) {
  // A reward only ever gives: an amount below zero (a broken reply or table) would be a debit.
  if (item.num < 0) {
    Log::warn("DataPlayer.AddReward refused: an amount of {}", item.num);
    return false;
  }
  if (item.type == MoneyType::GEM) return AddGem(item.num, eventType, note);
  if (item.type == MoneyType::COIN) return AddCoin(item.num, eventType, note);
  return false;
}

bool DataPlayer::AddRewards(const std::vector<RewardItem>& items, BookingEventType eventType, const std::string& note) {
  bool all = true;
  // AddReward stands left of && so that it runs even when all is already false. Each item has its
  // own transaction, so rewards given before a failure stay.
  for (const RewardItem& item : items) all = AddReward(item, eventType, note) && all;
  return all;
}

// In these setters numbers go to val, texts and times to str, matching the column initData reads
// back. A failed write is logged by Modify and the field keeps the new value.
void DataPlayer::setUid(int64_t v) { uid = v; Modify("uid", v); }
void DataPlayer::setDeviceId(int64_t v) { deviceId = v; Modify("device_id", v); }
void DataPlayer::setUname(const std::string& v) { uname = v; Modify("uname", v); }
void DataPlayer::setAvatar(int v) { avatar = v; Modify("avatar", static_cast<int64_t>(v)); }
void DataPlayer::setQualityRecommend(int v) { qualityRecommend = v; Modify("quality_recommend", static_cast<int64_t>(v)); }
void DataPlayer::setLoginRewardDay(int v) { loginRewardDay = v; Modify("login_reward_day", static_cast<int64_t>(v)); }
void DataPlayer::setLoginRewardStreak(int v) {
  loginRewardStreak = v;
  Modify("login_reward_streak", static_cast<int64_t>(v));
}
void DataPlayer::setLoginRewardClaimTime(DateTime v) { loginRewardClaimTime = v; Modify("login_reward_claim_time", v); }

void DataPlayer::setToken(const std::string& v) {
  token = v;
  try {
    // A plain UPDATE would change nothing before the first login, when the row does not exist yet.
    SQLite::Statement q(con(), "INSERT INTO t_player (name, val, str) VALUES ('token', 0, ?) "
                               "ON CONFLICT(name) DO UPDATE SET str = excluded.str");
    q.bind(1, v);
    q.exec();
    // The token proves this device to the backend: only the player's own account may read the file.
    std::error_code ec;
    std::filesystem::permissions(DBController::getInstance()->path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
  } catch (const std::exception& e) {
    Log::error("DataPlayer.setToken failed: {}", e.what());
  }
}

// Uses find rather than [] so that asking never adds an entry. A pair without one counts as 0.
int DataPlayer::getBestScore(SinglePlayMode mode, WayDireMode way) const {
  auto m = bestScores.find(mode);
  if (m == bestScores.end()) return 0;
  auto w = m->second.find(way);
  return w == m->second.end() ? 0 : w->second;
}

void DataPlayer::UpdateBestScore(SinglePlayMode mode, WayDireMode way, int score) {
  // With a best of 120, a score of 119 stops here, while 120 is written again and 121 replaces it.
  if (score < getBestScore(mode, way)) return;
  bestScores[mode][way] = score;
  Modify(BestScoreRow(mode, way), static_cast<int64_t>(score));
}

// Runs on the shared connection and so joins a transaction the caller has open. Database errors
// come back as false, so such a caller must check the result before committing.
bool DataPlayer::Modify(const std::string& name, int64_t val) {
  try {
    auto& q = modifyValStatement();
    if (!q) q = std::make_unique<SQLite::Statement>(con(), "UPDATE t_player SET val=? WHERE name=?");
    // SQLite refuses to bind to a statement that is still mid-run, so it is reset first.
    q->tryReset();
    q->bind(1, static_cast<int64_t>(val));
    q->bind(2, name);
    q->exec();
    q->reset();
    return true;
  } catch (const std::exception& e) {
    Log::error("DataPlayer.Modify {} failed: {}", name, e.what());
    // A failed step leaves its error on the statement; reset() would throw it again from here.
    if (modifyValStatement()) modifyValStatement()->tryReset();
    return false;
  }
}

bool DataPlayer::Modify(const std::string& name, const std::string& str) {
  try {
    SQLite::Statement q(con(), "UPDATE t_player SET str=? WHERE name=?");
    q.bind(1, str);
    q.bind(2, name);
    q.exec();
    return true;
  } catch (const std::exception& e) {
    Log::error("DataPlayer.Modify {} failed: {}", name, e.what());
    return false;
  }
}

bool DataPlayer::Modify(const std::string& name, DateTime time) { return Modify(name, time.ToString()); }

std::string DataPlayer::RandName() { return "u" + std::to_string(Random::Range(10000, 99999999)); }

bool DataPlayer::isLatestVersion() const { return IsLatestVersion(Application::version(), lastestVersion); }

bool DataPlayer::IsLatestVersion(const std::string& appVersion, const std::string& published) {
  // An empty published version, as before a login, counts as up to date.
  if (published.empty() || published == appVersion) return true;
  std::vector<std::string> app = VersionParts(appVersion);
  std::vector<std::string> pub = VersionParts(published);
  const size_t n = std::max(app.size(), pub.size());
  // Padding with empty parts, which equal 0, makes "1.2" and "1.2.0" the same version.
  app.resize(n);
  pub.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // The first differing part decides: app 1.10.0 against published 1.9.5 ends at 10 over 9 and
    // answers true, whatever follows.
    const int c = ComparePart(app[i], pub[i]);
    if (c < 0) return false;
    if (c > 0) return true;
  }
  return true;
}

}  // namespace vq
