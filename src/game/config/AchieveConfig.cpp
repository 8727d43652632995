/*
 * Finds an achievement's stage by a bounds-checked index and turns the catalogue's count text into
 * its enum value.
 */
#include "game/config/AchieveConfig.h"

#include <algorithm>
#include <cctype>

namespace vq {

std::optional<AchieveSubConfig> AchieveConfig::getSub(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(subList.size())) return std::nullopt;
  return subList[static_cast<size_t>(idx)];
}

AchieveCountType AchieveConfig::ParseCountType(const std::string& text) {
  std::string lower = text;
  // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which is
  // undefined behaviour.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "small") return AchieveCountType::SMALL;
  if (lower == "sum") return AchieveCountType::SUM;
  return AchieveCountType::BIG;
}

}  // namespace vq
