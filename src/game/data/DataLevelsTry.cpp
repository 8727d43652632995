/*
 * Records level attempts in t_level_try and steers their upload through the upload column. Insert
 * opens a row at 0, UpdateResult fills it in and sets 1, which makes it due for upload while
 * server_id is 0. After that, UpdateServerId finishes a row without a replay step, while
 * MarkReplayDue moves it to 2 until ReplaySettled returns it to 1. DeleteUploaded removes rows
 * that have a server id and stand at 1. Nothing is cached, so each call goes to the database.
 */
#include "game/data/DataLevelsTry.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

#include "game/data/DBController.h"
#include "game/data/detail/Connection.h"
#include "game/online/TimeManager.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
std::unique_ptr<DataLevelsTry>& owned() {
  static std::unique_ptr<DataLevelsTry> s;
  return s;
}
SQLite::Database& con() { return data::Connection(); }

// QueryOne fetches its columns by name, so a field added there needs its column in this list too.
constexpr const char* KEYS =
    "id, server_id, uid, level, way_dire, scene, weather, pass, score, duration, bike, boosters, inter_ad, revive_num, "
    "revive_ad, revive_gem, revive_cant, meters, gem, coin, start_time_local, end_time_local, start_time, end_time, "
    "note, replay, sum, ver, upload";

// The numeric stat entries hold decimal digits; anything else (or a missing entry) stores 0.
int StatInt(const std::map<std::string, std::string>& stat, const char* key) {
  auto it = stat.find(key);
  // A missing entry is normal and gives 0 without a warning; only text that fails the checks below
  // is logged.
  if (it == stat.end()) return 0;
  try {
    size_t used = 0;
    const long long v = std::stoll(it->second, &used);
    // stoll stops at the first character it cannot use, so comparing the used length rejects
    // "12abc", where 2 of 5 characters were read. The range test rejects 3000000000, which fits a
    // long long but not a 32-bit int. The throw lands in the handler below, as do stoll's own
    // errors for empty or overlong numbers.
    if (used != it->second.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument(key);
    return static_cast<int>(v);
  } catch (const std::exception&) {
    Log::warn("DataLevelsTry.UpdateResult: stat {} is not a number: {}", key, it->second);
    return 0;
  }
}

DateTime TimeOf(SQLite::Statement& q, const char* col) {
  return DateTime::Parse(q.getColumn(col).getString()).value_or(DateTime{});
}
}  // namespace

DataLevelsTry* DataLevelsTry::getInstance() {
  if (!owned()) owned() = std::make_unique<DataLevelsTry>();
  return owned().get();
}

void DataLevelsTry::ResetInstance() { owned().reset(); }

bool DataLevelsTry::initTables() {
  con().exec(
      "CREATE TABLE IF NOT EXISTS t_level_try (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, uid INT "
      "DEFAULT 0, level INT NOT NULL, way_dire INT NOT NULL, scene INT NOT NULL, weather INT NOT NULL, pass INT "
      "DEFAULT 0, score INT DEFAULT 0, duration INT DEFAULT 0, bike INT DEFAULT 1, boosters VARCHAR(32) DEFAULT '', "
      "inter_ad INT DEFAULT 0,revive_num INT DEFAULT 0,revive_ad INT DEFAULT 0,revive_gem INT DEFAULT 0,revive_cant "
      "INT DEFAULT 0,meters INT DEFAULT 0,gem INT DEFAULT 0,coin INT DEFAULT 0,start_time_local DATETIME NOT "
      "NULL,end_time_local DATETIME DEFAULT '1970-01-01',start_time DATETIME DEFAULT '1970-01-01',end_time DATETIME "
      "DEFAULT '1970-01-01',note VARCHAR(128) DEFAULT '',replay TEXT DEFAULT '',sum CHARACTER(32) DEFAULT '',ver "
      "VARCHAR(8) NOT NULL,upload int DEFAULT 0)");
  return true;
}

int64_t DataLevelsTry::Insert(int level, WayDireMode wayDire, PlaySceneType sceneType, WeatherMode weather, int bike) {
  try {
    // An attempt still at 0 never got a result, for instance because the app was closed during
    // play. Setting it to 1 lets it upload with its default values. This must come before the
    // INSERT, or the new row would be marked as finished too.
    con().exec("UPDATE t_level_try SET upload=1 WHERE upload=0");
    SQLite::Statement q(con(),
                        "INSERT INTO t_level_try (level, way_dire, scene, weather, bike, start_time_local, start_time, "
                        "ver) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, level);
    q.bind(2, Code(wayDire));
    q.bind(3, Code(sceneType));
    q.bind(4, Code(weather));
    q.bind(5, bike);
    // The local start time has no default and is NOT NULL, so it must be given here. The end times
    // keep their 1970 default until UpdateResult.
    q.bind(6, DateTime::Now().ToString());
    q.bind(7, TimeManager::getInstance()->getDateTime().ToString());
    q.bind(8, Application::version());
    q.exec();
    // last_insert_rowid belongs to the connection, so no other insert may run on it between the
    // INSERT and this query.
    SQLite::Statement id(con(), "SELECT last_insert_rowid()");
    if (!id.executeStep()) return 0;
    const int64_t newId = id.getColumn(0).getInt64();
    Log::info("DataLevelsTry.Insert newId {}", newId);
    return newId;
  } catch (const std::exception& e) {
    Log::error("DataLevelsTry.Insert failed: {}", e.what());
    // Automatic ids start at 1, so 0 can stand for failure; passing it on to UpdateResult matches
    // no row.
    return 0;
  }
}

void DataLevelsTry::UpdateResult(int64_t id, int pass, int score, int duration, int gem, int coin,
                                 const std::map<std::string, std::string>& stat, const std::string& note,
                                 const std::string& replay) {
  try {
    // The result and upload=1 are written in one statement, so a row cannot become due with only
    // part of its result. An id without a row changes nothing and raises no error.
    SQLite::Statement q(con(),
                        "UPDATE t_level_try SET pass=?, score=?, duration=?, gem=?, coin=?, boosters=?, inter_ad=?, "
                        "revive_num=?, revive_ad=?, revive_gem=?, revive_cant=?, meters=?, end_time_local=?, "
                        "end_time=?, note=?, replay=?, upload=1 WHERE id=?");
    auto boosters = stat.find("boosters");
    q.bind(1, pass);
    q.bind(2, score);
    q.bind(3, duration);
    q.bind(4, gem);
    q.bind(5, coin);
    // Without a boosters entry an empty text is stored, the same as the column's default.
    q.bind(6, boosters == stat.end() ? std::string() : boosters->second);
    q.bind(7, StatInt(stat, "inter_ad"));
    q.bind(8, StatInt(stat, "revive_num"));
    q.bind(9, StatInt(stat, "revive_ad"));
    q.bind(10, StatInt(stat, "revive_gem"));
    q.bind(11, StatInt(stat, "revive_cant"));
    q.bind(12, StatInt(stat, "meters"));
    q.bind(13, DateTime::Now().ToString());
    q.bind(14, TimeManager::getInstance()->getDateTime().ToString());
    q.bind(15, note);
    q.bind(16, replay);
    q.bind(17, static_cast<int64_t>(id));
    q.exec();
  } catch (const std::exception& e) {
    Log::error("DataLevelsTry.UpdateResult failed: {}", e.what());
  }
}

std::optional<DataLevelTry> DataLevelsTry::QueryOne(const char* where) {
  try {
    // The condition is pasted into the SQL as it stands, so it must be fixed text like that of the
    // two callers below, not a value from outside. The lowest id wins, which hands out attempts in
    // the order they were made.
    SQLite::Statement q(con(), std::string("SELECT ") + KEYS + " FROM t_level_try WHERE " + where +
                                   " ORDER BY id ASC LIMIT 1");
    if (!q.executeStep()) return std::nullopt;
    DataLevelTry r;
    r.id = q.getColumn("id").getInt64();
    r.serverId = q.getColumn("server_id").getInt64();
    r.uid = q.getColumn("uid").getInt64();
    r.level = q.getColumn("level").getInt();
    r.wayDire = static_cast<WayDireMode>(q.getColumn("way_dire").getInt());
    r.sceneType = static_cast<PlaySceneType>(q.getColumn("scene").getInt());
    r.weather = static_cast<WeatherMode>(q.getColumn("weather").getInt());
    r.pass = q.getColumn("pass").getInt();
    r.score = q.getColumn("score").getInt();
    r.duration = q.getColumn("duration").getInt();
    r.bike = q.getColumn("bike").getInt();
    r.boosters = q.getColumn("boosters").getString();
    r.interAd = q.getColumn("inter_ad").getInt();
    r.reviveNum = q.getColumn("revive_num").getInt();
    r.reviveAd = q.getColumn("revive_ad").getInt();
    r.reviveGem = q.getColumn("revive_gem").getInt();
    r.reviveCant = q.getColumn("revive_cant").getInt();
    r.meters = q.getColumn("meters").getInt();
    r.gem = q.getColumn("gem").getInt();
    r.coin = q.getColumn("coin").getInt();
    r.startTimeLocal = TimeOf(q, "start_time_local");
    r.endTimeLocal = TimeOf(q, "end_time_local");
    r.startTime = TimeOf(q, "start_time");
    r.endTime = TimeOf(q, "end_time");
    r.note = q.getColumn("note").getString();
    r.replay = q.getColumn("replay").getString();
    r.checksum = q.getColumn("sum").getString();
    r.ver = q.getColumn("ver").getString();
    r.shouldUpload = q.getColumn("upload").getInt() != 0;
    return r;
  } catch (const std::exception& e) {
    Log::error("DataLevelsTry.QueryOne failed: {}", e.what());
    return std::nullopt;
  }
}

// Attempts at 0 are left out because they may still be in play.
std::optional<DataLevelTry> DataLevelsTry::QueryOneForUpload() { return QueryOne("server_id=0 AND upload=1"); }

std::optional<DataLevelTry> DataLevelsTry::QueryOneReplayDue() {
  return QueryOne("server_id>0 AND upload=2");
}

void DataLevelsTry::MarkReplayDue(int64_t id, int64_t serverId) {
  try {
    // Both columns change in one statement for a reason: a row with a server id but still at 1
    // would match DeleteUploaded, and its replay would be lost before it was sent.
    SQLite::Statement q(con(), "UPDATE t_level_try SET server_id=?, upload=2 WHERE id=?");
    q.bind(1, serverId);
    q.bind(2, id);
    q.exec();
  } catch (const std::exception& e) {
    Log::error("DataLevelsTry.MarkReplayDue failed: {}", e.what());
  }
}

void DataLevelsTry::ReplaySettled(int64_t id) {
  try {
    // The test for 2 limits this to rows waiting for their replay, so an attempt still at 0 is not
    // closed by mistake. From here on DeleteUploaded may remove the row.
    SQLite::Statement q(con(), "UPDATE t_level_try SET upload=1 WHERE id=? AND upload=2");
    q.bind(1, id);
    q.exec();
  } catch (const std::exception& e) {
    Log::error("DataLevelsTry.ReplaySettled failed: {}", e.what());
  }
}

void DataLevelsTry::UpdateServerId(int64_t id, int64_t serverId) {
  try {
    // The upload column is left alone, so a row at 1 can be deleted as soon as it has its server
    // id.
    con().exec("UPDATE t_level_try SET server_id=" + std::to_string(serverId) + " WHERE id=" + std::to_string(id));
  } catch (const std::exception& e) {
    Log::error("DataLevelsTry.UpdateServerId failed: {}", e.what());
  }
}

std::optional<std::string> DataLevelsTry::ReplayOf(int64_t id) {
  try {
    SQLite::Statement q(con(), "SELECT replay FROM t_level_try WHERE id = ?");
    q.bind(1, static_cast<int64_t>(id));
    // No row gives an empty optional, while a row without a replay gives an empty string, so
    // callers can tell the two apart.
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
  } catch (const std::exception& e) {
    Log::error("DataLevelsTry.ReplayOf failed: {}", e.what());
    return std::nullopt;
  }
}

void DataLevelsTry::DeleteUploaded() {
  try {
    // Rows at 2 survive because their replay is still needed, and rows at 0 because they have no
    // result yet.
    con().exec("DELETE FROM t_level_try WHERE upload=1 AND server_id>0");
  } catch (const std::exception& e) {
    Log::error("DataLevelsTry.DeleteUploaded failed: {}", e.what());
  }
}

std::string DataLevelsTry::boosterToStr(const std::map<int, int>& boosters) {
  std::string out;
  for (const auto& [id, count] : boosters) {
    // Ids with a count of 0 or less are dropped, and a count of 1 is left unwritten to keep the
    // text short. The map yields ids in ascending order, so {2: 1, 5: 3, 7: 0} becomes "2,5~3";
    // with nothing to list the result is empty.
    if (count <= 0) continue;
    if (!out.empty()) out += ",";
    out += std::to_string(id);
    if (count != 1) out += "~" + std::to_string(count);
  }
  return out;
}

}  // namespace vq
