#include "game/garage/UpgradePrice.h"

#include <cstdint>

namespace vq {

int UpgradePrice(int upgradesPriceTotal, int level) {
  // The 5 % is taken in single precision and cut to tens first, as prices always were.
  const int b = static_cast<int>(static_cast<float>(upgradesPriceTotal) * 0.05f) / 10;
  // In 64 bits so a large base and level cannot wrap to a negative price.
  const int64_t price = (static_cast<int64_t>(level) * b * 10) / 100 * 100;
  return price > INT32_MAX ? INT32_MAX : static_cast<int>(price);
}

}  // namespace vq
