// One bike of the catalogue: price, attribute curves and the base of its upgrade prices.
#pragma once
#include <map>
#include <string>

#include "game/config/GameTypes.h"

namespace vq {

struct BikeConfig {
  int id = 0;
  std::string name;
  int price = 0;           // unlock price, coins
  int levelLimit = 0;      // 0 when the record has none
  std::map<BikeUpgradeType, float> attrInit;  // value at upgrade level 0
  std::map<BikeUpgradeType, float> attrAdd;   // increase per upgrade level
  int upgradesPriceTotal = 0;

  /// attrInit + attrAdd × level for one attribute (MAX_SPEED in km/h as shown).
  float AttrAt(BikeUpgradeType type, int level) const;
  /// The JSON key of an attribute ("acce", "speed", "handling", "brake", "nitro"); "" for other values.
  static std::string UpgradeType2Str(BikeUpgradeType type);
};

}  // namespace vq
