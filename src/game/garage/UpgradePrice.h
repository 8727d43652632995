// The coin price of the next upgrade level: the current level times 5 % of the bike's upgrade base,
// cut down to a whole hundred (base 100000: 5000 at level 1, 15000 at level 3).
#pragma once

namespace vq {

/// level is the attribute's level before the upgrade; upgradesPriceTotal the bike's upgrade base.
int UpgradePrice(int upgradesPriceTotal, int level);

}  // namespace vq
