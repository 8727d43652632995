// The ledger: one t_booking row for every change of the coin or gem balance, with a SHA-1 check value,
// both clocks' times, and the backend's id once acknowledged. Acknowledged rows older than 2 days are
// deleted. Nothing is kept in memory.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/config/GameTypes.h"
#include "game/data/DateTime.h"

namespace vq {

enum class BookingEventType : int {
  UNKNOWN = 0,
  LOGIN_REWARD = 31,
  LOGIN_REWARD_STREAK = 32,
  WATCH_AD = 41,
  DOUBLE_COIN = 42,
  LEVEL_TRY = 51,
  REVIVE_SINGLE = 61,
  REVIVE_QUICK = 71,
  REVIVE_LEVEL = 72,
  BOOSTER_BUY = 76,
  BIKE_UNLOCK = 111,
  BIKE_UPGRADE = 112,
  COLOR_UNLOCK = 113,
  WHEEL_UNLOCK = 114,
  DECAL_UNLOCK = 115,
  ACHIEVE_CLAIM = 121,
};
/// The member's name ("BIKE_UNLOCK"), or the decimal code for a value outside the enumeration.
std::string EnumName(BookingEventType v);

struct DataBookingItem {
  int64_t id = 0;
  int64_t serverId = 0;
  int64_t uid = 0;
  int64_t deviceId = 0;
  BookingEventType eventType = BookingEventType::UNKNOWN;
  MoneyType moneyType = MoneyType::NONE;
  int64_t delta = 0;
  int64_t result = 0;
  std::string note;
  DateTime time;
  DateTime timeLocal;
  std::string version;
  std::string checksum;
};

class DataBooking {
 public:
  static constexpr const char* TABLE = "t_booking";

  static DataBooking* getInstance();
  static void ResetInstance();

  bool initTables();
  void initData() {}

  /// Books one row stamped with the current identity, both clocks and the app version. The player record
  /// calls it inside its own transaction; false when the database refused.
  bool Add(BookingEventType eventType, MoneyType moneyType, int64_t delta, int64_t result, const std::string& note);
  /// The oldest row that has an identity and no server id yet.
  std::optional<DataBookingItem> QueryOneForUpload();
  /// Gives rows booked before the first login the player's identity.
  void UpdateUidAndDeviceId(int64_t uid, int64_t deviceId);
  void UpdateServerId(int64_t id, int64_t serverId);
  /// Deletes acknowledged rows whose both times are more than 2 days before the local time now.
  void DeleteUploaded();

  static BookingEventType ToEventType(BikeDressType type);
  /// 40 upper-case hex digits of SHA-1("<event name>_<money name>_<delta>_<result>").
  static std::string Checksum(BookingEventType eventType, MoneyType moneyType, int64_t delta, int64_t result);
  /// The text the check value is computed from, e.g. "BIKE_UNLOCK_COIN_-5000_1200".
  static std::string ChecksumText(BookingEventType eventType, MoneyType moneyType, int64_t delta, int64_t result);
};

}  // namespace vq
