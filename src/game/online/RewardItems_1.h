// A strip of rewards (the streak bonus of the login-reward panel): one entry per reward, each an icon
// (gem, coin or the item's picture) and the amount.
#pragma once
#include <vector>

#include "game/online/RewardItem.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace vq {

class Image;
class Text;

class RewardItem_1 : public Component {
 public:
  void SetReward(const RewardItem& reward);

  Ref<Image> icon;
  Ref<Text> numText;
};

class RewardItems_1 : public Component {
 public:
  /// Replaces the strip's entries with one per reward, in order.
  void InitRewardItems(const std::vector<RewardItem>& list);

  /// The entry template; carries a RewardItem_1.
  Prefab itemPrefab;
};

}  // namespace vq
