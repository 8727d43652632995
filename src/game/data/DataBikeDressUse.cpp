/*
 * Keeps the looks chosen for the bikes in memory and mirrors changes to t_bike_dress_use.
 * initTables has to run before initData, which rebuilds the maps from the rows; after that the
 * getters answer from memory alone. Use and UseDecal compare the new id with the one in memory,
 * and that same value decides whether Store inserts a row or updates those already there.
 */
#include "game/data/DataBikeDressUse.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

#include "game/data/DBController.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
std::unique_ptr<DataBikeDressUse>& owned() {
  static std::unique_ptr<DataBikeDressUse> s;
  return s;
}
SQLite::Database& con() { return data::Connection(); }

template <class K>
int ValueOr0(const std::map<K, int>& m, K k) {
  auto it = m.find(k);
  return it == m.end() ? 0 : it->second;
}

// Inserts the first choice of a pair, or rewrites the rows of a pair that has one.
void Store(int bikeId, int type, int type2, int id, bool insert) {
  const bool decal = type == Code(BikeDressType::DECAL);
  // Decals need type_2 to tell the positions apart. For the other kinds ?3=?3 holds for whatever
  // number is bound, so type_2 does not narrow the match and the three statements share the same
  // four binds.
  SQLite::Statement q(con(), insert  ? "INSERT INTO t_bike_dress_use (bike, type, type_2, dress_id) VALUES (?1, ?2, ?3, ?4)"
                             : decal ? "UPDATE t_bike_dress_use SET dress_id=?4 WHERE bike=?1 AND type=?2 AND type_2=?3"
                                     : "UPDATE t_bike_dress_use SET dress_id=?4 WHERE bike=?1 AND type=?2 AND ?3=?3");
  q.bind(1, bikeId);
  q.bind(2, type);
  q.bind(3, type2);
  q.bind(4, id);
  q.exec();
}
}  // namespace

DataBikeDressUse* DataBikeDressUse::getInstance() {
  if (!owned()) owned() = std::make_unique<DataBikeDressUse>();
  return owned().get();
}

void DataBikeDressUse::ResetInstance() { owned().reset(); }

bool DataBikeDressUse::initTables() {
  con().exec(
      "CREATE TABLE IF NOT EXISTS t_bike_dress_use (bike INTEGER, type INTEGER, type_2 INTEGER DEFAULT 0, dress_id "
      "INTEGER NOT NULL)");
  return true;
}

void DataBikeDressUse::initData() {
  try {
    dresses.clear();
    // Row order matters because a pair can have several rows, and a later one overwrites an
    // earlier one in the map. Taking decal 5 off rewrites its row to 0, and choosing 7 afterwards
    // inserts a second row; read in rowid order, the position ends at 7.
    SQLite::Statement q(con(), "SELECT bike, type, type_2, dress_id FROM t_bike_dress_use ORDER BY rowid");
    while (q.executeStep()) {
      DataBikeDressUseItem& item = dresses[q.getColumn(0).getInt()];
      const auto type = static_cast<BikeDressType>(q.getColumn(1).getInt());
      const int id = q.getColumn(3).getInt();
      if (type == BikeDressType::DECAL)
        item.decals[static_cast<BikeDecalPosType>(q.getColumn(2).getInt())] = id;
      else
        item.dresses[type] = id;
    }
  } catch (const std::exception& e) {
    Log::error("DataBikeDressUse.initData failed: {}", e.what());
  }
}

int DataBikeDressUse::getDress(int bikeId, BikeDressType type) const {
  auto it = dresses.find(bikeId);
  if (it == dresses.end()) return 1;
  const int id = ValueOr0(it->second.dresses, type);
  // A stored id of 0 or below also falls back to 1, unlike getDecal, where 0 is a real answer.
  return id <= 0 ? 1 : id;
}

int DataBikeDressUse::getDecal(int bikeId, BikeDecalPosType type) const {
  auto it = dresses.find(bikeId);
  return it == dresses.end() ? 0 : ValueOr0(it->second.decals, type);
}

void DataBikeDressUse::Use(int bikeId, BikeDressType type, int dressId) {
  DataBikeDressUseItem& item = getDressUseItem(bikeId);
  const int current = ValueOr0(item.dresses, type);
  if (dressId == current) return;
  try {
    Store(bikeId, Code(type), 0, dressId, current <= 0);
  } catch (const std::exception& e) {
    Log::error("DataBikeDressUse.Use failed: {}", e.what());
  }
  item.dresses[type] = dressId;
}

void DataBikeDressUse::UseDecal(int bikeId, BikeDecalPosType type, int decalId) {
  DataBikeDressUseItem& item = getDressUseItem(bikeId);
  const int current = ValueOr0(item.decals, type);
  // With nothing stored the current id is 0, so taking off a decal that was never put on writes no
  // row.
  if (decalId == current) return;
  try {
    Store(bikeId, Code(BikeDressType::DECAL), Code(type), decalId, current <= 0);
  } catch (const std::exception& e) {
    Log::error("DataBikeDressUse.UseDecal failed: {}", e.what());
  }
  item.decals[type] = decalId;
}

}  // namespace vq
