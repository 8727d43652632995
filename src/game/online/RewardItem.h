// One reward entry: a currency and an amount (daily login rewards, achievement stages).
#pragma once
#include "game/config/GameTypes.h"

namespace vq {

struct RewardItem {
  MoneyType type = MoneyType::NONE;
  int num = 0;
};

}  // namespace vq
