/*
 * Loads the unlocked avatar ids from t_avatar into a set and answers ownership from that set, the
 * player's current avatar and the catalogue price. WriteUnlock changes only the table; the caller
 * adds the id to the set with ApplyUnlock after its transaction commits.
 */
#include "game/data/DataAvatars.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/data/DateTime.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Log.h"

namespace vq {
namespace {
std::unique_ptr<DataAvatars>& owned() {
  static std::unique_ptr<DataAvatars> s;
  return s;
}
SQLite::Database& con() { return data::Connection(); }
}  // namespace

DataAvatars* DataAvatars::getInstance() {
  if (!owned()) owned() = std::make_unique<DataAvatars>();
  return owned().get();
}

void DataAvatars::ResetInstance() { owned().reset(); }

bool DataAvatars::initTables() {
  con().exec("CREATE TABLE IF NOT EXISTS t_avatar (id INTEGER PRIMARY KEY, how INT DEFAULT 0, time DATETIME DEFAULT "
             "'1970-01-01')");
  // Made and read with the tables, so no start-up order of the other stores has to name it.
  initData();
  return true;
}

void DataAvatars::initData() {
  unlocked.clear();
  try {
    SQLite::Statement q(con(), "SELECT id FROM t_avatar");
    while (q.executeStep()) unlocked.insert(q.getColumn(0).getInt());
  } catch (const std::exception& e) {
    Log::error("DataAvatars.initData failed: {}", e.what());
  }
}

bool DataAvatars::isOwned(int avatarId) const {
  if (unlocked.count(avatarId) || DataPlayer::getInstance()->getAvatar() == avatarId) return true;
  const RacingGameConfig* cfg = RacingGameConfig::instance;
  const AvatarConfig* avatar = cfg ? cfg->GetAvatarCfg(avatarId) : nullptr;
  // An avatar missing from the catalogue has no price to test, so it is owned only through the
  // checks above.
  return avatar && avatar->price <= 0;
}

void DataAvatars::WriteUnlock(int avatarId, int how) {
  // The id is the primary key, so a second unlock of the same avatar throws instead of being
  // stored twice.
  SQLite::Statement q(con(), "INSERT INTO t_avatar (id, how, time) VALUES (?, ?, ?)");
  q.bind(1, avatarId);
  q.bind(2, how);
  q.bind(3, DateTime::Now().ToString());
  q.exec();
}

}  // namespace vq
