/*
 * Tracks which dress and decal ids are owned for each catalogue bike, one list per kind and, for
 * decals, one per position; each list is a comma-separated text in a t_bike_dress row. The
 * catalogue has to be loaded and initTables run before initData, which fills the lists and adds
 * missing rows or defaults. Unlock changes memory and then the row, while WriteUnlock writes
 * inside a caller's transaction and leaves memory to ApplyUnlock after the commit.
 */
#include "game/data/DataBikeDress.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
std::unique_ptr<DataBikeDress>& owned() {
  static std::unique_ptr<DataBikeDress> s;
  return s;
}
SQLite::Database& con() { return data::Connection(); }
bool Holds(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }
}  // namespace

DataBikeDressItem::DataBikeDressItem() : DataBikeDressItem(0) {}
DataBikeDressItem::DataBikeDressItem(int id) : bikeId(id) {
  for (BikeDressType t : ALL_DRESS_TYPES) dresses[t];
  for (BikeDecalPosType p : ALL_DECAL_POSITIONS) decals[p];
}

DataBikeDress* DataBikeDress::getInstance() {
  if (!owned()) owned() = std::make_unique<DataBikeDress>();
  return owned().get();
}

void DataBikeDress::ResetInstance() { owned().reset(); }

bool DataBikeDress::initTables() {
  con().exec(
      "CREATE TABLE IF NOT EXISTS t_bike_dress (bike INTEGER, type INTEGER, type_2 INTEGER DEFAULT 0, ids "
      "VARCHAR(1024) NOT NULL)");
  return true;
}

// Pieces that are not plain numbers are dropped without failing the rest: "1,,x7,12" gives 1 and
// 12.
std::vector<int> DataBikeDress::ParseIds(const std::string& ids) {
  std::vector<int> out;
  std::stringstream ss(ids);
  std::string piece;
  while (std::getline(ss, piece, ',')) {
    // At most ten characters keeps stoll far from overflow; 4294967295 still gets through and is
    // dropped by the range test below.
    if (piece.empty() || piece.size() > 10) continue;
    size_t start = piece[0] == '-' ? 1 : 0;
    // A lone minus sign has no digits and would make stoll throw, which would end the whole load.
    if (start == piece.size() || !std::all_of(piece.begin() + static_cast<long>(start), piece.end(),
                                              [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const long long v = std::stoll(piece);
    if (v < INT32_MIN || v > INT32_MAX) continue;
    out.push_back(static_cast<int>(v));
  }
  return out;
}

std::string DataBikeDress::JoinIds(const std::vector<int>& ids) {
  std::string s;
  for (size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + std::to_string(ids[i]);
  return s;
}

// Null means the bike is unknown; a kind or position without a list gets a new empty one from
// operator[]. subType matters only for DECAL.
std::vector<int>* DataBikeDress::ListOf(int bikeId, BikeDressType type, int subType) {
  auto it = dresses.find(bikeId);
  if (it == dresses.end()) return nullptr;
  if (type == BikeDressType::DECAL) return &it->second.decals[static_cast<BikeDecalPosType>(subType)];
  return &it->second.dresses[type];
}

void DataBikeDress::initData() {
  try {
    dresses.clear();
    if (!RacingGameConfig::instance) {
      Log::error("DataBikeDress.initData: the catalogue is not loaded");
      return;
    }
    for (const BikeConfig& cfg : RacingGameConfig::instance->BikesConfig()) dresses.try_emplace(cfg.id, cfg.id);
    // Records rows, not contents: a row whose ids are empty needs an update, while an absent one
    // needs an insert.
    std::set<std::tuple<int, int, int>> hasRow;  // (bike, kind, position)
    {
      SQLite::Statement q(con(), "SELECT bike, type, type_2, ids FROM t_bike_dress");
      while (q.executeStep()) {
        const int bike = q.getColumn(0).getInt();
        const int type = q.getColumn(1).getInt();
        const int type2 = q.getColumn(2).getInt();
        std::vector<int>* list = ListOf(bike, static_cast<BikeDressType>(type), type2);
        if (!list) continue;
        // The table has no unique key, so several rows for one list are merged here without
        // duplicates.
        for (int id : ParseIds(q.getColumn(3).getString()))
          if (!Holds(*list, id)) list->push_back(id);
        hasRow.insert({bike, type, type == Code(BikeDressType::DECAL) ? type2 : 0});
      }
    }
    for (const BikeConfig& cfg : RacingGameConfig::instance->BikesConfig()) {
      for (BikeDressType t : ALL_DRESS_TYPES) {
        if (t == BikeDressType::DECAL) continue;
        if (!hasRow.count({cfg.id, Code(t), 0})) {
          SQLite::Statement ins(con(), "INSERT INTO t_bike_dress (bike, type, type_2, ids) VALUES (?, ?, 0, '1')");
          ins.bind(1, cfg.id);
          ins.bind(2, Code(t));
          ins.exec();
          hasRow.insert({cfg.id, Code(t), 0});
          dresses[cfg.id].dresses[t].clear();
          dresses[cfg.id].dresses[t].push_back(DEFAULT_ID);
        }
        // A row that lacks the default is completed: with a default of 1, "2,5" becomes "2,5,1".
        if (!Holds(dresses[cfg.id].dresses[t], DEFAULT_ID)) Unlock(cfg.id, t, DEFAULT_ID, 0);
      }
      for (BikeDecalPosType p : ALL_DECAL_POSITIONS) {
        if (!hasRow.count({cfg.id, Code(BikeDressType::DECAL), Code(p)})) {
          // The literals 3 and '0' have to equal Code(BikeDressType::DECAL) and DEFAULT_DECAL_ID,
          // the values that loading and updates use.
          SQLite::Statement ins(con(), "INSERT INTO t_bike_dress (bike, type, type_2, ids) VALUES (?, 3, ?, '0')");
          ins.bind(1, cfg.id);
          ins.bind(2, Code(p));
          ins.exec();
          hasRow.insert({cfg.id, Code(BikeDressType::DECAL), Code(p)});
          dresses[cfg.id].decals[p].clear();
          dresses[cfg.id].decals[p].push_back(DEFAULT_DECAL_ID);
        }
        if (!Holds(dresses[cfg.id].decals[p], DEFAULT_DECAL_ID)) UnlockDecal(cfg.id, p, DEFAULT_DECAL_ID);
      }
    }
  } catch (const std::exception& e) {
    Log::error("DataBikeDress.initData failed: {}", e.what());
  }
}

bool DataBikeDress::HasDress(int bikeId, BikeDressType type, int dressId) const {
  if (type == BikeDressType::DECAL) {
    Log::error("HasDress can't use with DECAL");
    return false;
  }
  auto it = dresses.find(bikeId);
  if (it == dresses.end()) return false;
  auto l = it->second.dresses.find(type);
  return l != it->second.dresses.end() && Holds(l->second, dressId);
}

bool DataBikeDress::HasDecal(int bikeId, BikeDecalPosType posType, int decalId) const {
  auto it = dresses.find(bikeId);
  if (it == dresses.end()) return false;
  // Ids of 0 or below count as owned at any position, but only for a known bike.
  if (decalId <= 0) return true;
  auto l = it->second.decals.find(posType);
  return l != it->second.decals.end() && Holds(l->second, decalId);
}

void DataBikeDress::Unlock(int bikeId, BikeDressType type, int cfgId, int subType) {
  std::vector<int>* list = ListOf(bikeId, type, subType);
  if (!list || Holds(*list, cfgId)) return;
  // Memory moves first, so after a failed write the id stays owned for this session, and the next
  // unlock written for this list stores it too.
  list->push_back(cfgId);
  try {
    WriteIds(bikeId, type, subType, *list);
  } catch (const std::exception& e) {
    Log::error("DataBikeDress.Unlock failed: {}", e.what());
  }
}

bool DataBikeDress::WriteUnlock(int bikeId, BikeDressType type, int cfgId, int subType) {
  const std::vector<int>* list = ListOf(bikeId, type, subType);
  if (!list || Holds(*list, cfgId)) return false;
  // Works on a copy: with 1 and 4 owned, unlocking 7 stores "1,4,7" while memory keeps 1 and 4
  // until ApplyUnlock.
  std::vector<int> ids = *list;
  ids.push_back(cfgId);
  // Every catalogue bike has its rows from loading; a missing one must not let memory run ahead.
  if (WriteIds(bikeId, type, subType, ids) == 0) throw std::runtime_error("no owned-items row to write");
  return true;
}

void DataBikeDress::ApplyUnlock(int bikeId, BikeDressType type, int cfgId, int subType) {
  std::vector<int>* list = ListOf(bikeId, type, subType);
  if (list && !Holds(*list, cfgId)) list->push_back(cfgId);
}

// Replaces the whole list and returns the number of rows changed, 0 when none matches. Non-decal
// rows are created with type_2 0, so subType must be 0 for them.
int DataBikeDress::WriteIds(int bikeId, BikeDressType type, int subType, const std::vector<int>& ids) {
  SQLite::Statement q(con(), "UPDATE t_bike_dress SET ids=? WHERE bike=? AND type=? AND type_2=?");
  q.bind(1, JoinIds(ids));
  q.bind(2, bikeId);
  q.bind(3, Code(type));
  q.bind(4, subType);
  return q.exec();
}

// The pointer refers to the store's own item, so it ends with the next initData or ResetInstance.
const DataBikeDressItem* DataBikeDress::getItem(int bikeId) const {
  auto it = dresses.find(bikeId);
  return it == dresses.end() ? nullptr : &it->second;
}

}  // namespace vq
