/*
 * Builds the day items from the reward service and keeps the panel in step with DataPlayer and the
 * backend clock. OnEnable builds the list if there is none, then refreshes; while the service
 * gives an empty cycle, items stays empty and the next showing tries again. A claim runs from
 * ClaimDue to the matching item's OnClick, which calls Refresh here once the claim is recorded.
 */
#include "game/online/LoginRewardLayer.h"

#include "game/common/CommonUtil.h"
#include "game/data/DataPlayer.h"
#include "game/online/LoginRewardItem.h"
#include "game/online/LoginRewardRules.h"
#include "game/online/RewardItems_1.h"
#include "game/online/TimeManager.h"
#include "game/ui/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace vq {

bool LoginRewardLayer::ClaimedToday() {
  const TimeManager* clock = TimeManager::getInstance();
  // A claim stamped with an unknown (1970) time could be made again once the time is known.
  if (!clock->isDateTimeInited()) return true;
  return login_reward::SameDay(DataPlayer::getInstance()->getLoginRewardClaimTime(), clock->getDateTime());
}

void LoginRewardLayer::OnEnable() {
  if (items.empty()) createList();
  Refresh();
}

void LoginRewardLayer::createList() {
  cycle = rewards ? rewards->Cycle() : std::vector<std::vector<RewardItem>>{};
  const int days = static_cast<int>(cycle.size());
  DataPlayer* p = DataPlayer::getInstance();
  // In a cycle of 7, a last claimed day of 7 goes back to 0, which makes day 1 next. An empty
  // cycle must not reset the day. This and the streak reset come before the items are built, since
  // they read the day as they initialise.
  if (days > 0 && p->getLoginRewardDay() >= days) p->setLoginRewardDay(0);
  const TimeManager* clock = TimeManager::getInstance();
  // After a claim on the 3rd, opening on the 4th keeps the streak and opening on the 5th ends it.
  // Without the backend's time the gap cannot be judged, so the streak is left alone.
  if (clock->isDateTimeInited() && login_reward::StreakBroken(p->getLoginRewardClaimTime(), clock->getDateTime()) &&
      p->getLoginRewardStreak() != 0)
    p->setLoginRewardStreak(0);
  items.clear();
  RectTransform* list = content.get();
  if (!list) return;
  CommonUtil::removeAllChildren(list->gameObject());
  if (!itemPre) return;
  for (int d = 1; d <= days; ++d) {
    auto* item = Instantiate(itemPre, list->transform())->GetComponent<LoginRewardItem>();
    if (!item) continue;
    // Has to precede InitWithDayIdx, which reads the day's rewards through layer.
    item->layer = this;
    item->InitWithDayIdx(d);
    items.emplace_back(item);
  }
}

void LoginRewardLayer::Refresh() {
  DailyRewards* r = rewards.get();
  // No service, no bonuses or a streak of 0 gives no bonus, and the streak node is hidden.
  const auto bonus = r ? r->StreakBonus(DataPlayer::getInstance()->getLoginRewardStreak()) : std::nullopt;
  if (bonus) {
    if (GameObject* s = streakNode.get()) s->SetActive(true);
    if (RewardItems_1* strip = streakRewardsNode.get()) strip->InitRewardItems(*bonus);
  } else if (GameObject* s = streakNode.get()) {
    s->SetActive(false);
  }
  const bool today = ClaimedToday();
  // In a scene without an offlineTip this is false, and an unset clock then shows the tomorrow
  // tip, because ClaimedToday is true.
  const bool unknown = offlineTip && (items.empty() || !TimeManager::getInstance()->isDateTimeInited());
  if (GameObject* b = claimButton.get()) b->SetActive(!today && !unknown);
  if (GameObject* t = tomorrowTip.get()) t->SetActive(today && !unknown);
  if (GameObject* o = offlineTip.get()) o->SetActive(unknown);
  for (auto& ref : items)
    if (LoginRewardItem* item = ref.get()) item->Refresh();
}

void LoginRewardLayer::ClaimDue() {
  // Taken before the loop, because OnClick moves the last claimed day on. OnClick makes the claim
  // check itself, so this does nothing when today's reward is already taken.
  const int next = DataPlayer::getInstance()->getLoginRewardDay() + 1;
  for (auto& ref : items)
    if (LoginRewardItem* item = ref.get(); item && item->dayIdx == next) item->OnClick();
}

void LoginRewardLayer::Close() {
  gameObject()->SetActive(false);
  if (SoundController::instance) SoundController::instance->playButton();
}

}  // namespace vq
