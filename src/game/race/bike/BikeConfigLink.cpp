/*
 * Collects a bike's base values, additions and upgrade levels into one struct by kind code,
 * leaving slot 0 unused.
 */
#include "game/race/bike/BikeConfigLink.h"

#include "game/config/RacingGameConfig.h"
#include "game/data/DataBikes.h"

namespace vq::BikeConfigLink {

Values Read(int cfgId) {
  Values v;
  const RacingGameConfig* cfg = RacingGameConfig::instance;
  const BikeConfig* bike = cfg ? cfg->GetBikeConfig(cfgId) : nullptr;
  // No catalogue or an unknown id returns found false and zeros throughout.
  if (!bike) return v;
  v.found = true;
  DataBikes* store = DataBikes::getInstance();
  for (int k = 1; k <= 5; ++k) {
    auto type = static_cast<BikeUpgradeType>(k);
    // A kind the record lacks keeps 0.
    if (auto it = bike->attrInit.find(type); it != bike->attrInit.end()) v.attrInit[static_cast<size_t>(k)] = it->second;
    if (auto it = bike->attrAdd.find(type); it != bike->attrAdd.end()) v.attrAdd[static_cast<size_t>(k)] = it->second;
    // Without a store the level counts as 1.
    v.levels[static_cast<size_t>(k)] = store ? store->getUpgradeLevel(cfgId, type) : 1;
  }
  return v;
}

}  // namespace vq::BikeConfigLink
