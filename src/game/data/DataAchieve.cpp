/*
 * Keeps one progress number and one claim position per achievement type, in memory and in
 * t_achieve. initTables must run before initData, which loads the rows and gives catalogue types
 * without one a starting row; Post then raises, lowers or sums progress and stores it at once. A
 * claim goes to the database first and to memory after: Claim does both, while a caller with its
 * own transaction calls WriteClaim and, once that commits, ApplyClaim.
 */
#include "game/data/DataAchieve.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
std::unique_ptr<DataAchieve>& owned() {
  static std::unique_ptr<DataAchieve> s;
  return s;
}
// Asked for at each use, since DBController can replace the connection with an in-memory one and a
// kept reference would then dangle.
SQLite::Database& con() { return data::Connection(); }
const std::vector<AchieveConfig>& catalogue() {
  static const std::vector<AchieveConfig> none;
  return RacingGameConfig::instance ? RacingGameConfig::instance->AchievesConfig() : none;
}
}  // namespace

bool DataAchieveItem::CanClaim(const AchieveConfig& cfg, const AchieveSubConfig& subCfg) const {
  // For SMALL a lower value is better: with a goal of 60, a progress of 58 passes and 61 does not.
  // The start value 2147483647 keeps an unposted one above any smaller goal.
  if (cfg.countType == AchieveCountType::SMALL) return progress <= subCfg.goal;
  return progress >= subCfg.goal;
}

DataAchieve* DataAchieve::getInstance() {
  if (!owned()) owned() = std::make_unique<DataAchieve>();
  return owned().get();
}

void DataAchieve::ResetInstance() { owned().reset(); }

int DataAchieve::StartValue(AchieveCountType countType) {
  return countType == AchieveCountType::SMALL ? SMALL_START : 0;
}

bool DataAchieve::initTables() {
  con().exec("CREATE TABLE IF NOT EXISTS t_achieve (id INTEGER PRIMARY KEY, progress INT DEFAULT 0, claim_idx INT DEFAULT 0)");
  return true;
}

void DataAchieve::initData() {
  try {
    {
      SQLite::Statement q(con(), "SELECT id, progress, claim_idx FROM t_achieve");
      while (q.executeStep()) {
        DataAchieveItem it;
        it.type = static_cast<AchieveType>(q.getColumn(0).getInt());
        it.progress = q.getColumn(1).getInt();
        it.claimIdx = q.getColumn(2).getInt();
        items[it.type] = it;
      }
    }
    if (!RacingGameConfig::instance) Log::error("DataAchieve.initData: the catalogue is not loaded");
    for (const AchieveConfig& cfg : catalogue()) {
      // Also passes over a second catalogue entry of the same type, whose insert would break the
      // primary key.
      if (items.count(cfg.type)) continue;
      // The start is written out because the column default 0 would be a SMALL value that no
      // positive time could beat.
      const int start = StartValue(cfg.countType);
      con().exec("INSERT INTO t_achieve (id, progress, claim_idx) VALUES (" + std::to_string(Code(cfg.type)) + ", " +
                 std::to_string(start) + ", 0)");
      items[cfg.type] = DataAchieveItem{cfg.type, start, 0};
    }
  } catch (const std::exception& e) {
    Log::error("DataAchieve.initData failed: {}", e.what());
  }
}

std::optional<DataAchieveItem> DataAchieve::getItem(AchieveType type) const {
  auto it = items.find(type);
  if (it == items.end()) return std::nullopt;
  return it->second;
}

void DataAchieve::Post(AchieveType type, int value) {
  for (const AchieveConfig& cfg : catalogue()) {
    if (cfg.type != type) continue;
    auto it = items.find(type);
    if (it == items.end()) continue;
    int& progress = it->second.progress;
    bool changed = false;
    switch (cfg.countType) {
      case AchieveCountType::BIG:
        if (value > progress) { progress = value; changed = true; }
        break;
      case AchieveCountType::SMALL:
        if (value < progress) { progress = value; changed = true; }
        break;
      case AchieveCountType::SUM: {
        // Added in 64 bits and held at the 32-bit range, so a long career cannot wrap to negative.
        const int64_t sum = static_cast<int64_t>(progress) + value;
        progress = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        changed = true;
        break;
      }
    }
    if (!changed) continue;
    try {
      // Writes the whole value, not the difference, so after a failed write the next post that
      // changes progress stores what memory already holds.
      con().exec("UPDATE t_achieve SET progress=" + std::to_string(progress) + " WHERE id=" + std::to_string(Code(type)));
    } catch (const std::exception& e) {
      Log::error("DataAchieve.Post failed: {}", e.what());
    }
  }
}

bool DataAchieve::Claim(AchieveType type, int idx) {
  try {
    if (!WriteClaim(type, idx)) return false;
  } catch (const std::exception& e) {
    // A claim that was not stored is not a claim: the stage stays open and no reward is paid for it.
    Log::error("DataAchieve.Claim failed: {}", e.what());
    return false;
  }
  ApplyClaim(type, idx);
  return true;
}

bool DataAchieve::WriteClaim(AchieveType type, int idx) {
  auto it = items.find(type);
  if (it == items.end() || idx != it->second.claimIdx) return false;
  // Only the row still at idx moves on, so a claim can never be stored twice.
  const int rows = con().exec("UPDATE t_achieve SET claim_idx=" + std::to_string(idx + 1) + " WHERE id=" +
                              std::to_string(Code(type)) + " AND claim_idx=" + std::to_string(idx));
  // Throwing, rather than returning false, lets a caller's transaction roll back when memory and
  // table disagree on the stage.
  if (rows != 1) throw std::runtime_error("no progress row at that stage");
  return true;
}

void DataAchieve::ApplyClaim(AchieveType type, int idx) {
  auto it = items.find(type);
  // The stage is compared again, so a repeated call with the same idx does not move on twice: 2
  // becomes 3 once.
  if (it != items.end() && it->second.claimIdx == idx) it->second.claimIdx = idx + 1;
}

}  // namespace vq
