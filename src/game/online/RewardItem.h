// One reward entry: a currency (or an item) and an amount (daily login rewards, achievement stages).
#pragma once
#include "game/config/GameTypes.h"

namespace vq {

struct RewardItem {
  MoneyType type = MoneyType::NONE;
  int num = 1;
  /// The item's id when type is ITEM; 0 otherwise.
  int itemId = 0;
};

}  // namespace vq
