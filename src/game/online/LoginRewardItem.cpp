/*
 * Fills and drives one day's cell of the panel. InitWithDayIdx copies the day's rewards out of the
 * layer's cycle, so layer has to be set before it is called. Refresh works out the marks from the
 * last claimed day in DataPlayer, and Update keeps the countdown running. OnClick books the
 * rewards, records the claim in DataPlayer and has the layer refresh all days.
 */
#include "game/online/LoginRewardItem.h"

#include <algorithm>
#include <string>

#include "game/data/DataPlayer.h"
#include "game/online/LoginRewardLayer.h"
#include "game/online/LoginRewardRules.h"
#include "game/online/TimeManager.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {

void LoginRewardItem::InitWithDayIdx(int d) {
  dayIdx = d;
  if (Text* t = dayText.get()) t->setText(std::to_string(d));
  // Without a layer, or with a day outside the cycle, the list stays empty: the icon falls back to
  // coins and the amount text is left alone.
  rewardsItem.clear();
  if (LoginRewardLayer* l = layer.get(); l && d >= 1 && d <= static_cast<int>(l->cycle.size()))
    rewardsItem = l->cycle[static_cast<size_t>(d - 1)];
  // The picture says what the number counts: a day that pays gems or an item first shows that, not coins.
  const MoneyType first = rewardsItem.empty() ? MoneyType::COIN : rewardsItem.front().type;
  // Day 3 shows coin_3; day 6 and every later day share coin_6.
  std::string picture = "UI/Coins/coin_" + std::to_string(std::min(d, 6));
  if (first == MoneyType::GEM) picture = "UI/icon_gem";
  if (first == MoneyType::ITEM) picture = "UI/Items/" + std::to_string(rewardsItem.front().itemId);
  if (Image* i = icon.get()) i->setSprite(Resources::Load<Sprite>(picture));
  if (Text* t = numText.get(); t && !rewardsItem.empty()) t->setText(std::to_string(rewardsItem.front().num));
  Refresh();
}

void LoginRewardItem::Refresh() {
  const int last = DataPlayer::getInstance()->getLoginRewardDay();
  const login_reward::DayItemState s = login_reward::ItemState(dayIdx, last, LoginRewardLayer::ClaimedToday());
  if (GameObject* a = availableIn.get()) a->SetActive(s.availableIn);
  if (Button* b = button.get()) b->setInteractable(s.buttonEnabled);
  if (GameObject* c = iconCheck.get()) c->SetActive(s.claimed);
}

void LoginRewardItem::OnEnable() { Refresh(); }

void LoginRewardItem::Update() {
  GameObject* a = availableIn.get();
  if (!a || !a->activeInHierarchy()) return;
  if (Text* t = availableCd.get()) t->setText(login_reward::CountdownToMidnight(TimeManager::getInstance()->getDateTime()));
}

void LoginRewardItem::OnClick() {
  DataPlayer* p = DataPlayer::getInstance();
  // Checked here because the button is also enabled on days already claimed, and ClaimDue calls
  // this without looking at the button.
  if (!login_reward::CanClaim(dayIdx, p->getLoginRewardDay(), LoginRewardLayer::ClaimedToday())) return;
  p->AddRewards(rewardsItem, BookingEventType::LOGIN_REWARD, "d:" + std::to_string(dayIdx));
  // With this stamp ClaimedToday turns true, so a second tap on the same backend day fails
  // CanClaim.
  p->setLoginRewardClaimTime(TimeManager::getInstance()->getDateTime());
  p->setLoginRewardDay(dayIdx);
  p->setLoginRewardStreak(p->getLoginRewardStreak() + 1);
  Log::info("LoginRewardItem.OnClick claimed day {}", dayIdx);
  Refresh();
  if (LoginRewardLayer* l = layer.get()) l->Refresh();
}

}  // namespace vq
