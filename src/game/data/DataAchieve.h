// Progress towards every achievement of the catalogue and how many stages are claimed (t_achieve).
// BIG keeps the highest value posted, SMALL the lowest (a best time), SUM adds them up.
#pragma once
#include <map>
#include <optional>

#include "game/config/AchieveConfig.h"

namespace vq {

struct DataAchieveItem {
  AchieveType type = AchieveType::LEVEL_PASS;
  int progress = 0;
  int claimIdx = 0;  // index of the next stage to claim

  /// Whether progress reaches the stage's goal (at most the goal for SMALL).
  bool CanClaim(const AchieveConfig& cfg, const AchieveSubConfig& subCfg) const;
};

class DataAchieve {
 public:
  static constexpr int SMALL_START = 2147483647;

  static DataAchieve* getInstance();
  static void ResetInstance();

  bool initTables();
  void initData();

  std::optional<DataAchieveItem> getItem(AchieveType type) const;
  /// Applies a value to every catalogue achievement of that kind; kinds the catalogue lacks are ignored.
  void Post(AchieveType type, int valOrDelta);
  /// Claims stage idx when it is the next one; false otherwise.
  bool Claim(AchieveType type, int idx);
  /// Claim's row write inside the caller's transaction (false when idx is not the next stage; throws
  /// when the database refuses); memory follows with ApplyClaim once that commits.
  bool WriteClaim(AchieveType type, int idx);
  void ApplyClaim(AchieveType type, int idx);

  static int StartValue(AchieveCountType countType);

 private:
  std::map<AchieveType, DataAchieveItem> items;
};

}  // namespace vq
