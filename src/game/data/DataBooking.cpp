/*
 * Writes balance changes to t_booking and walks the rows through their upload. Add books a row
 * with server_id 0; QueryOneForUpload hands out the oldest such row that has a uid, UpdateServerId
 * marks it acknowledged, and DeleteUploaded later removes it. Rows booked with uid 0 wait until
 * UpdateUidAndDeviceId fills them in. Database errors in these steps are caught and logged, so
 * callers see false, an empty optional or nothing at all.
 */
#include "game/data/DataBooking.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

#include "game/data/DBController.h"
#include "game/data/DataPlayer.h"
#include "game/data/detail/Connection.h"
#include "game/online/TimeManager.h"
#include "platform/services/Application.h"
#include "platform/services/Digest.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
std::unique_ptr<DataBooking>& owned() {
  static std::unique_ptr<DataBooking> s;
  return s;
}
// The insert runs on every balance change, so it is prepared once and re-bound.
std::unique_ptr<SQLite::Statement>& insertStatement() {
  static std::unique_ptr<SQLite::Statement> s;
  return s;
}

// QueryOneForUpload reads its columns by name, so a column it reads must be listed here, while the
// order does not matter.
constexpr const char* KEYS = "id, server_id, uid, device, event, type, delta, result, time, time_local, note, version, checksum";
}  // namespace

std::string EnumName(BookingEventType v) {
  // These strings go into the text that is hashed, so changing one changes the check value of
  // later rows for that event. Without a default case, a value outside the enumeration falls
  // through to its decimal code: 50 gives "50".
  switch (v) {
    case BookingEventType::UNKNOWN: return "UNKNOWN";
    case BookingEventType::LOGIN_REWARD: return "LOGIN_REWARD";
    case BookingEventType::LOGIN_REWARD_STREAK: return "LOGIN_REWARD_STREAK";
    case BookingEventType::WATCH_AD: return "WATCH_AD";
    case BookingEventType::DOUBLE_COIN: return "DOUBLE_COIN";
    case BookingEventType::LEVEL_TRY: return "LEVEL_TRY";
    case BookingEventType::REVIVE_SINGLE: return "REVIVE_SINGLE";
    case BookingEventType::REVIVE_QUICK: return "REVIVE_QUICK";
    case BookingEventType::REVIVE_LEVEL: return "REVIVE_LEVEL";
    case BookingEventType::BOOSTER_BUY: return "BOOSTER_BUY";
    case BookingEventType::BIKE_UNLOCK: return "BIKE_UNLOCK";
    case BookingEventType::BIKE_UPGRADE: return "BIKE_UPGRADE";
    case BookingEventType::COLOR_UNLOCK: return "COLOR_UNLOCK";
    case BookingEventType::WHEEL_UNLOCK: return "WHEEL_UNLOCK";
    case BookingEventType::DECAL_UNLOCK: return "DECAL_UNLOCK";
    case BookingEventType::ACHIEVE_CLAIM: return "ACHIEVE_CLAIM";
  }
  return std::to_string(static_cast<int>(v));
}

DataBooking* DataBooking::getInstance() {
  if (!owned()) owned() = std::make_unique<DataBooking>();
  return owned().get();
}

void DataBooking::ResetInstance() {
  // The cached statement belongs to the connection it was prepared on. It has to be dropped before
  // that connection is closed or replaced, and the next Add then prepares a new one.
  insertStatement().reset();
  owned().reset();
}

bool DataBooking::initTables() {
  auto* db = DBController::getInstance();
  data::Connection().exec(
      "CREATE TABLE IF NOT EXISTS t_booking (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, uid INT "
      "DEFAULT 0, device INT DEFAULT 0, event INT, type INT, delta INT, result INT, note VARCHAR(128) DEFAULT '', time "
      "DATETIME DEFAULT '1970-01-01', time_local DATETIME DEFAULT '1970-01-01', version VARCHAR(16) NOT NULL, checksum "
      "VARCHAR(32))");
  // CREATE TABLE IF NOT EXISTS leaves an existing table untouched, so a table lacking these
  // columns gets them here. Add names all three in its INSERT and would fail without them.
  db->addColumnIfNotExists(TABLE, "uid", "INT DEFAULT 0");
  db->addColumnIfNotExists(TABLE, "device", "INT DEFAULT 0");
  db->addColumnIfNotExists(TABLE, "time_local", "DATETIME DEFAULT '1970-01-01'");
  return true;
}

std::string DataBooking::ChecksumText(BookingEventType eventType, MoneyType moneyType, int64_t delta, int64_t result) {
  // Only event, money type, delta and result are covered. Filling in the uid, device or server id
  // later therefore leaves the stored check value valid, whereas a change to one of these four
  // would not.
  return EnumName(eventType) + "_" + EnumName(moneyType) + "_" + std::to_string(delta) + "_" + std::to_string(result);
}

std::string DataBooking::Checksum(BookingEventType eventType, MoneyType moneyType, int64_t delta, int64_t result) {
  return Digest::Sha1HexUpper(ChecksumText(eventType, moneyType, delta, result));
}

bool DataBooking::Add(BookingEventType eventType, MoneyType moneyType, int64_t delta, int64_t result,
                      const std::string& note) {
  try {
    auto& db = data::Connection();
    auto& q = insertStatement();
    if (!q)
      q = std::make_unique<SQLite::Statement>(
          db,
          "INSERT INTO t_booking (uid, device, event, type, delta, result, version, note, checksum, time, time_local) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const DataPlayer* player = DataPlayer::getInstance();
    // SQLite refuses new binds on a statement that has been stepped and not reset. tryReset
    // returns an error code instead of throwing, so a failure left over from an earlier run cannot
    // stop this booking.
    q->tryReset();
    q->clearBindings();
    // The numbers follow the column list of the INSERT, which differs from the order of the table
    // and of KEYS.
    q->bind(1, static_cast<int64_t>(player->getUid()));
    q->bind(2, static_cast<int64_t>(player->getDeviceId()));
    q->bind(3, static_cast<int>(eventType));
    q->bind(4, static_cast<int>(moneyType));
    q->bind(5, static_cast<int64_t>(delta));
    q->bind(6, static_cast<int64_t>(result));
    q->bind(7, Application::version());
    q->bind(8, note);
    q->bind(9, Checksum(eventType, moneyType, delta, result));
    // The two times come from different clocks: TimeManager supplies time, and the device's own
    // clock supplies time_local.
    q->bind(10, TimeManager::getInstance()->getDateTime().ToString());
    q->bind(11, DateTime::Now().ToString());
    q->exec();
    q->reset();
    return true;
  } catch (const std::exception& e) {
    Log::error("DataBooking.Add failed: {}", e.what());
    // A failed step leaves its error on the statement; reset() would throw it again from here.
    if (insertStatement()) insertStatement()->tryReset();
    return false;
  }
}

std::optional<DataBookingItem> DataBooking::QueryOneForUpload() {
  try {
    // The same row comes back on each call until UpdateServerId gives it a non-zero id, so a row
    // that keeps failing to upload holds back the later ones.
    SQLite::Statement q(data::Connection(),
                        std::string("SELECT ") + KEYS +
                            " FROM t_booking WHERE server_id=0 AND uid>0 ORDER BY id ASC LIMIT 1");
    if (!q.executeStep()) return std::nullopt;
    DataBookingItem it;
    it.id = q.getColumn("id").getInt64();
    it.serverId = q.getColumn("server_id").getInt64();
    it.uid = q.getColumn("uid").getInt64();
    it.deviceId = q.getColumn("device").getInt64();
    it.eventType = static_cast<BookingEventType>(q.getColumn("event").getInt());
    it.moneyType = static_cast<MoneyType>(q.getColumn("type").getInt());
    it.delta = q.getColumn("delta").getInt64();
    it.result = q.getColumn("result").getInt64();
    it.note = q.getColumn("note").getString();
    // Text that does not parse becomes a default DateTime, so one bad time does not stop the row
    // from being returned.
    it.time = DateTime::Parse(q.getColumn("time").getString()).value_or(DateTime{});
    it.timeLocal = DateTime::Parse(q.getColumn("time_local").getString()).value_or(DateTime{});
    it.version = q.getColumn("version").getString();
    it.checksum = q.getColumn("checksum").getString();
    return it;
  } catch (const std::exception& e) {
    Log::error("DataBooking.QueryOneForUpload failed: {}", e.what());
    return std::nullopt;
  }
}

void DataBooking::UpdateUidAndDeviceId(int64_t uid, int64_t deviceId) {
  try {
    // Both columns must still be 0, which leaves rows that already carry an identity with their
    // own.
    data::Connection().exec("UPDATE t_booking SET uid=" + std::to_string(uid) +
                            ", device=" + std::to_string(deviceId) + " WHERE uid=0 AND device=0");
  } catch (const std::exception& e) {
    Log::error("DataBooking.UpdateUidAndDeviceId failed: {}", e.what());
  }
}

void DataBooking::UpdateServerId(int64_t id, int64_t serverId) {
  try {
    data::Connection().exec("UPDATE t_booking SET server_id=" + std::to_string(serverId) +
                            " WHERE id=" + std::to_string(id));
  } catch (const std::exception& e) {
    Log::error("DataBooking.UpdateServerId failed: {}", e.what());
  }
}

void DataBooking::DeleteUploaded() {
  try {
    // ?1 is bound once and used for both comparisons. They compare text, so they rely on ToString
    // giving strings that sort in time order. At noon on 10 May, a row goes only if both its times
    // lie before noon on 8 May; one recent time keeps it.
    SQLite::Statement q(data::Connection(),
                        "DELETE FROM t_booking WHERE server_id>0 AND time<?1 AND time_local<?1");
    q.bind(1, DateTime::Now().AddDays(-2).ToString());
    q.exec();
  } catch (const std::exception& e) {
    Log::error("DataBooking.DeleteUploaded failed: {}", e.what());
  }
}

BookingEventType DataBooking::ToEventType(BikeDressType type) {
  switch (type) {
    case BikeDressType::COLOR: return BookingEventType::COLOR_UNLOCK;
    case BikeDressType::WHEEL_COLOR: return BookingEventType::WHEEL_UNLOCK;
    case BikeDressType::DECAL: return BookingEventType::DECAL_UNLOCK;
    // A kind without an unlock event of its own is booked as UNKNOWN.
    default: return BookingEventType::UNKNOWN;
  }
}

}  // namespace vq
