// Which bikes the player owns (t_bike) and the upgrade level of each attribute of every bike
// (t_bike_upgrade), kept in memory too. Unlocks and upgrades advance the BUY_BIKE and BUY_UPGRADE
// achievements. Payment is the caller's business.
#pragma once
#include <map>
#include <vector>

#include "game/config/GameTypes.h"

namespace vq {

struct DataBikeUpgradeItem {
  int bikeId = 0;
  std::map<BikeUpgradeType, int> levels;  // a new item holds level 1 for each of the five types

  DataBikeUpgradeItem();
  explicit DataBikeUpgradeItem(int bikeId);
  int getLevel(BikeUpgradeType type) const;
  void setLevel(BikeUpgradeType type, int level) { levels[type] = level; }
};

class DataBikes {
 public:
  static constexpr int DEFAULT_BIKE_ID = 1;

  static DataBikes* getInstance();
  static void ResetInstance();

  bool initTables();
  /// Loads ownership and levels, owns bike 1, and writes level-1 rows for catalogue bikes lacking them.
  void initData();

  bool hasBike(int bikeId) const;
  void unlockBike(int bikeId);
  /// Level 1 to 10; 0 (logged) for a bike without an upgrade item, which is a caller error.
  int getUpgradeLevel(int bikeId, BikeUpgradeType type) const;
  void Upgrade(int bikeId, BikeUpgradeType type);

  // A purchase writes what it buys inside its own transaction, then takes it into memory once that is
  // committed (DataPurchase). The writes throw when the database refuses and leave memory alone.
  void WriteUnlock(int bikeId);
  void ApplyUnlock(int bikeId);
  /// The level the attribute will have; throws for a bike without upgrade levels.
  int WriteUpgrade(int bikeId, BikeUpgradeType type);
  void ApplyUpgrade(int bikeId, BikeUpgradeType type, int level);

  const std::vector<int>& BikeIds() const { return bikeIds; }

 private:
  void WriteLevel(int bikeId, BikeUpgradeType type, int level);
  void PostUpgradeTotal();
  std::vector<int> bikeIds;
  std::map<int, DataBikeUpgradeItem> dataUpgrades;
};

}  // namespace vq
