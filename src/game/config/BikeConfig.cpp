/*
 * Computes a bike's attribute at an upgrade level and names the JSON key of each attribute.
 */
#include "game/config/BikeConfig.h"

namespace vq {

float BikeConfig::AttrAt(BikeUpgradeType type, int level) const {
  auto i = attrInit.find(type);
  auto a = attrAdd.find(type);
  // A type absent from a map counts as 0: init 100 and add 5 at level 3 give 115.
  return (i == attrInit.end() ? 0.0f : i->second) + (a == attrAdd.end() ? 0.0f : a->second) * static_cast<float>(level);
}

std::string BikeConfig::UpgradeType2Str(BikeUpgradeType type) {
  switch (type) {
    case BikeUpgradeType::ACCELERATOIN: return "acce";
    case BikeUpgradeType::MAX_SPEED: return "speed";
    case BikeUpgradeType::HANDLING: return "handling";
    case BikeUpgradeType::BRAKE: return "brake";
    case BikeUpgradeType::NITRO: return "nitro";
  }
  return "";
}

}  // namespace vq
