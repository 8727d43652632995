/*
 * Holds bike ownership and upgrade levels in memory on top of two tables, which initTables must
 * create before initData loads them. There are two ways to change them: unlockBike and Upgrade do
 * memory, row and achievement in one call and log a refused write, while the Write methods touch
 * only the database and throw, leaving the matching Apply call to update memory and post the
 * achievement. Achievements receive running totals, not increments.
 */
#include "game/data/DataBikes.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/DataAchieve.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
std::unique_ptr<DataBikes>& owned() {
  static std::unique_ptr<DataBikes> s;
  return s;
}
SQLite::Database& con() { return data::Connection(); }
}  // namespace

DataBikeUpgradeItem::DataBikeUpgradeItem() : DataBikeUpgradeItem(0) {}
DataBikeUpgradeItem::DataBikeUpgradeItem(int id) : bikeId(id) {
  // Starting at level 1 means an attribute nobody has upgraded adds 0 to the sum in
  // PostUpgradeTotal.
  for (BikeUpgradeType t : ALL_UPGRADE_TYPES) levels[t] = 1;
}

int DataBikeUpgradeItem::getLevel(BikeUpgradeType type) const {
  auto it = levels.find(type);
  return it == levels.end() ? 1 : it->second;
}

DataBikes* DataBikes::getInstance() {
  if (!owned()) owned() = std::make_unique<DataBikes>();
  return owned().get();
}

void DataBikes::ResetInstance() { owned().reset(); }

bool DataBikes::initTables() {
  con().exec("CREATE TABLE IF NOT EXISTS t_bike (bike_id INT PRIMARY KEY)");
  con().exec("CREATE TABLE IF NOT EXISTS t_bike_upgrade (bike_id INT, type INT, level INT)");
  return true;
}

void DataBikes::initData() {
  try {
    {
      SQLite::Statement q(con(), "SELECT bike_id FROM t_bike");
      while (q.executeStep()) {
        const int id = q.getColumn(0).getInt();
        // The list is not cleared before loading, so this check keeps an id from appearing twice
        // if initData runs again.
        if (std::find(bikeIds.begin(), bikeIds.end(), id) == bikeIds.end()) bikeIds.push_back(id);
      }
    }
    // The block above has ended the SELECT on t_bike before this may insert into it. On an empty
    // table it stores bike 1 and posts a count of 1; once the bike is owned it returns at once.
    unlockBike(DEFAULT_BIKE_ID);
    // Tracks which (bike, type) pairs have a row. The items in memory cannot tell, because a new
    // one shows level 1 for every type whether or not the table holds it.
    std::set<std::pair<int, int>> hasRow;
    {
      SQLite::Statement q(con(), "SELECT bike_id, type, level FROM t_bike_upgrade");
      while (q.executeStep()) {
        const int bikeId = q.getColumn(0).getInt();
        const int type = q.getColumn(1).getInt();
        auto it = dataUpgrades.try_emplace(bikeId, DataBikeUpgradeItem(bikeId)).first;
        it->second.setLevel(static_cast<BikeUpgradeType>(type), q.getColumn(2).getInt());
        hasRow.insert({bikeId, type});
      }
    }
    if (!RacingGameConfig::instance) {
      // The levels read above stay usable in memory; only the filling in of missing rows is
      // skipped.
      Log::error("DataBikes.initData: the catalogue is not loaded, no upgrade rows written");
      return;
    }
    for (const BikeConfig& cfg : RacingGameConfig::instance->BikesConfig()) {
      dataUpgrades.try_emplace(cfg.id, DataBikeUpgradeItem(cfg.id));
      for (BikeUpgradeType t : ALL_UPGRADE_TYPES) {
        // Missing rows are created now because WriteLevel only updates and throws when it finds
        // none. A bike with rows for two of the five types gets three inserts, and its stored
        // levels stay as they are.
        if (hasRow.count({cfg.id, Code(t)})) continue;
        con().exec("INSERT INTO t_bike_upgrade (bike_id, type, level) VALUES (" + std::to_string(cfg.id) + ", " +
                   std::to_string(Code(t)) + ", 1)");
        // Recording the pair stops a bike id listed twice in the catalogue from getting a second
        // set of rows.
        hasRow.insert({cfg.id, Code(t)});
      }
    }
  } catch (const std::exception& e) {
    Log::error("DataBikes.initData failed: {}", e.what());
  }
}

bool DataBikes::hasBike(int bikeId) const {
  return std::find(bikeIds.begin(), bikeIds.end(), bikeId) != bikeIds.end();
}

void DataBikes::unlockBike(int bikeId) {
  if (hasBike(bikeId)) return;
  bikeIds.push_back(bikeId);
  try {
    WriteUnlock(bikeId);
  } catch (const std::exception& e) {
    Log::error("DataBikes.unlockBike {} failed: {}", bikeId, e.what());
    return;
  }
  // The value is the number of bikes now owned, so owning bike 1 and unlocking another posts 2.
  DataAchieve::getInstance()->Post(AchieveType::BUY_BIKE, static_cast<int>(bikeIds.size()));
}

void DataBikes::WriteUnlock(int bikeId) {
  con().exec("INSERT INTO t_bike (bike_id) VALUES (" + std::to_string(bikeId) + ")");
}

void DataBikes::ApplyUnlock(int bikeId) {
  // A bike already in memory neither joins the list again nor posts the achievement again.
  if (hasBike(bikeId)) return;
  bikeIds.push_back(bikeId);
  DataAchieve::getInstance()->Post(AchieveType::BUY_BIKE, static_cast<int>(bikeIds.size()));
}

int DataBikes::getUpgradeLevel(int bikeId, BikeUpgradeType type) const {
  auto it = dataUpgrades.find(bikeId);
  if (it == dataUpgrades.end()) {
    Log::error("DataBikes.getUpgradeLevel: bike {} has no upgrade levels", bikeId);
    return 0;
  }
  return it->second.getLevel(type);
}

void DataBikes::Upgrade(int bikeId, BikeUpgradeType type) {
  auto it = dataUpgrades.find(bikeId);
  if (it == dataUpgrades.end()) {
    Log::error("DataBikes.Upgrade: bike {} has no upgrade levels", bikeId);
    return;
  }
  const int level = it->second.getLevel(type) + 1;
  it->second.setLevel(type, level);
  try {
    WriteLevel(bikeId, type, level);
  } catch (const std::exception& e) {
    Log::error("DataBikes.Upgrade failed: {}", e.what());
    return;
  }
  PostUpgradeTotal();
}

int DataBikes::WriteUpgrade(int bikeId, BikeUpgradeType type) {
  auto it = dataUpgrades.find(bikeId);
  if (it == dataUpgrades.end()) throw std::runtime_error("bike " + std::to_string(bikeId) + " has no upgrade levels");
  // The new level is worked out from memory but not stored there; the caller hands the returned
  // value to ApplyUpgrade once the transaction is committed.
  const int level = it->second.getLevel(type) + 1;
  WriteLevel(bikeId, type, level);
  return level;
}

void DataBikes::WriteLevel(int bikeId, BikeUpgradeType type, int level) {
  const int rows = con().exec("UPDATE t_bike_upgrade SET level=" + std::to_string(level) + " WHERE bike_id=" + std::to_string(bikeId) +
             " AND type=" + std::to_string(Code(type)));
  // An UPDATE that matches no row is not an error to SQLite. Throwing here turns it into one, so a
  // purchase cannot go on with a level that was not stored.
  if (rows == 0) throw std::runtime_error("no upgrade row for bike " + std::to_string(bikeId));
}

void DataBikes::ApplyUpgrade(int bikeId, BikeUpgradeType type, int level) {
  auto it = dataUpgrades.find(bikeId);
  if (it == dataUpgrades.end()) return;
  it->second.setLevel(type, level);
  PostUpgradeTotal();
}

void DataBikes::PostUpgradeTotal() {
  // Sums the steps above level 1 over all bikes with an item, owned or not. Levels 3, 1, 2, 1, 1
  // on one bike give 2 + 0 + 1 + 0 + 0 = 3.
  int total = 0;
  for (const auto& [id, item] : dataUpgrades)
    for (const auto& [t, lvl] : item.levels) total += lvl - 1;
  DataAchieve::getInstance()->Post(AchieveType::BUY_UPGRADE, total);
}

}  // namespace vq
