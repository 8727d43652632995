// One achievement of the catalogue and its successive stages.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vq {

enum class AchieveType : int {
  LEVEL_PASS = 1, LEVEL_STARS = 2, BUY_BIKE = 6, BUY_UPGRADE = 7, BUY_FULL_UPGRADE = 8, SPEED_REACH = 11,
  FB_SHARE = 21, FB_CONNECT = 22, SINGLE_ENDLESS = 101, SINGLE_ENDLESS_TOTAL = 102, SINGLE_TIME = 111,
  SINGLE_TIME_TOTAL = 112, SINGLE_DISTANCE = 121, SINGLE_DISTANCE_NUM = 122, SINGLE_MARA = 131, SINGLE_MARA_NUM = 132
};

/// How posted values make progress: the highest counts, the lowest counts (a best time), or they add up.
enum class AchieveCountType : int { BIG = 1, SMALL = 2, SUM = 3 };

struct AchieveSubConfig {
  int idx = 0;  // position in the achievement's list, from 0
  std::string title;
  std::string desc;  // may hold "%g" for the goal
  int goal = 0;
  int reward = 0;  // gems paid on claiming
};

struct AchieveConfig {
  AchieveType type = AchieveType::LEVEL_PASS;
  std::string icon;
  std::string title;
  std::string desc;
  AchieveCountType countType = AchieveCountType::BIG;
  std::vector<AchieveSubConfig> subList;

  /// The stage at idx, or none when idx is outside the list.
  std::optional<AchieveSubConfig> getSub(int idx) const;
  /// "small" and "sum" in any case give SMALL and SUM; any other text BIG.
  static AchieveCountType ParseCountType(const std::string& text);
};

}  // namespace vq
