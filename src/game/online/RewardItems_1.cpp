/*
 * Builds a row of reward entries from a list: InitRewardItems instantiates the template under its
 * own transform for each reward and lets SetReward fill in the picture and the amount.
 */
#include "game/online/RewardItems_1.h"

#include "game/common/CommonUtil.h"
#include "platform/core/GameObject.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {

void RewardItem_1::SetReward(const RewardItem& reward) {
  if (Image* i = icon.get()) {
    // Any other type, such as NONE, leaves the icon's current picture in place.
    if (reward.type == MoneyType::GEM) i->setSprite(Resources::Load<Sprite>("UI/icon_gem"));
    else if (reward.type == MoneyType::COIN) i->setSprite(Resources::Load<Sprite>("UI/icon_coin"));
    else if (reward.type == MoneyType::ITEM) i->setSprite(Resources::Load<Sprite>("UI/Items/" + std::to_string(reward.itemId)));
  }
  if (Text* t = numText.get()) t->setText(std::to_string(reward.num));
}

void RewardItems_1::InitRewardItems(const std::vector<RewardItem>& list) {
  // Old entries go first, so an empty list or an unset template leaves an empty strip.
  CommonUtil::removeAllChildren(gameObject());
  if (!itemPrefab) return;
  for (const RewardItem& r : list)
    if (auto* entry = Instantiate(itemPrefab, transform())->GetComponent<RewardItem_1>()) entry->SetReward(r);
}

}  // namespace vq
