/*
 * Builds the achievements list once from the catalogue and scrolls it to the first entry whose
 * claim button is showing. The scroll reads the entries' own buttons, so they have to exist and be
 * initialised first. The home button's badge works apart from the list: it counts from the stored
 * achievement data, so it is right even if the panel was never opened. It recounts when the button
 * is enabled and after a claim notification.
 */
#include "game/frontend/AchieveLayerManager.h"

#include <algorithm>

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataAchieve.h"
#include "game/frontend/AchieveItem.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

namespace vq {

// built_ is set only after the list exists, so an OnEnable that comes earlier does nothing and the
// first scroll is made here.
void AchieveLayerManager::Start() {
  createList();
  built_ = true;
  AutoScroll();
}

void AchieveLayerManager::OnEnable() {
  if (built_) AutoScroll();
}

// Appends to items without clearing it, so a second call would list the achievements twice.
void AchieveLayerManager::createList() {
  RectTransform* parent = content.get();
  const RacingGameConfig* cfg = RacingGameConfig::instance;
  if (!parent || !cfg) return;
  for (const AchieveConfig& a : cfg->AchievesConfig()) {
    GameObject* go = Instantiate(itemPre, parent);
    auto* item = go ? go->GetComponentInChildren<AchieveItem>(true) : nullptr;
    if (!item) continue;
    item->InitWithConfig(a);
    items.emplace_back(item);
  }
}

// Puts entry k at the top, but not past the list's end nor below 0. With h = 600 and n = 10 the
// limit is 1400 - 600 = 800: k = 5 gives 560, k = 9 gives 800 instead of 1120. With n = 3 the
// limit is -180, so the result is 0.
float AchieveLayerManager::ScrollTarget(int k, int n, float h) {
  return std::max(0.0f, std::min(static_cast<float>(k - 1) * ENTRY_HEIGHT, static_cast<float>(n) * ENTRY_HEIGHT - h));
}

void AchieveLayerManager::AutoScroll() {
  RectTransform* list = content.get();
  if (!list || items.empty()) return;
  int k = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    AchieveItem* item = items[i].get();
    GameObject* claim = item && item->buttonClaim ? item->buttonClaim->gameObject() : nullptr;
    if (claim && claim->activeSelf()) {
      k = static_cast<int>(i) + 1;
      break;
    }
  }
  // k counts from 1, so 0 means nothing can be claimed and the list stays where it is.
  if (k == 0) return;
  RectTransform* view = scrollView && scrollView->viewport ? scrollView->viewport.get() : nullptr;
  if (!view && scrollView) view = dynamic_cast<RectTransform*>(scrollView->transform());
  const float h = view ? view->rect().height : 0;
  // Movement left over from a drag would otherwise compete with the tween for the list's position.
  if (ScrollRect* s = scrollView.get()) s->StopMovement();
  const Vector2 at = list->anchoredPosition();
  Tween::MoveAnchored(list, {at.x, ScrollTarget(k, static_cast<int>(items.size()), h)}, SCROLL_SECONDS);
}

void AchieveLayerManager::Close() { gameObject()->SetActive(false); }

void ButtonAchieve::Awake() {
  num = 0;
  NotificationCenter::getInstance()->Register(NotificationCenter::CLAIM_ACHIEVE,
                                              DelegateNoti::bind<&ButtonAchieve::NotifyClaimAchieve>(this));
}

void ButtonAchieve::OnDestroy() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::CLAIM_ACHIEVE,
                                                DelegateNoti::bind<&ButtonAchieve::NotifyClaimAchieve>(this));
}

void ButtonAchieve::OnEnable() { StartCoroutine(RefreshNum()); }

void ButtonAchieve::NotifyClaimAchieve(GenericDictionary*) {
  Log::info("ButtonAchieve.NotifyClaimAchieve");
  // The registration lasts from Awake to OnDestroy, so this also arrives while the button is
  // hidden; OnEnable recounts when it is shown again.
  if (gameObject()->activeInHierarchy()) StartCoroutine(RefreshNum());
}

int ButtonAchieve::ClaimableCount() {
  const RacingGameConfig* cfg = RacingGameConfig::instance;
  if (!cfg) return 0;
  int n = 0;
  for (const AchieveConfig& a : cfg->AchievesConfig()) {
    const auto item = DataAchieve::getInstance()->getItem(a.type);
    if (!item) continue;
    const auto stage = a.getSub(item->claimIdx);
    if (stage && item->CanClaim(a, *stage)) ++n;
  }
  return n;
}

Routine ButtonAchieve::RefreshNum() {
  co_await WaitForSeconds(REFRESH_DELAY);
  // Counted after the wait, so claims stored during the delay are included and overlapping runs
  // settle on the same number.
  num = ClaimableCount();
  if (GameObject* badge = numNode.get()) badge->SetActive(num > 0);
  if (Text* t = numText.get()) t->setText(std::to_string(num));
}

}  // namespace vq
