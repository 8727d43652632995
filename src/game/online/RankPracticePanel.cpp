/*
 * Keeps a scrolling list in step with a chosen mode and period. Tab, period and arrival messages
 * come in through the notification centre; a changed choice is stored first, then the list is
 * rebuilt from the rows at hand and fresh ones are requested. reCreateList hides the loading mark
 * and RequestForLevel shows it, so they have to run in that order.
 */
#include "game/online/RankPracticePanel.h"

#include "game/common/CommonUtil.h"
#include "game/common/NotificationCenter.h"
#include "game/data/DataPlayer.h"
#include "game/online/RankFormat.h"
#include "game/online/RankLevelTab.h"
#include "game/online/RankPracticeItem.h"
#include "game/ui/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace vq {

void RankPracticePanel::Awake() {
  if (RectTransform* c = content.get()) CommonUtil::removeAllChildren(c->gameObject());
}

void RankPracticePanel::Start() {
  GameObject* tabs = levelsNode.get();
  // The race scene's copy stops here, so no tab is created and no ENDLESS choice overrides the
  // mode given to InitLevel.
  if (!tabs || !tabs->activeInHierarchy()) return;
  CommonUtil::removeAllChildren(tabs);
  if (rankType != RankType::NORMAL) return;
  RankLevelTab* endless = nullptr;
  int idx = 0;
  for (int mode : OFFERED_MODES) {
    RankLevelTab* tab = CreateTab(idx++, mode);
    if (mode == 9901) endless = tab;
  }
  // Chosen only after the loop, so that all the tabs exist to hear the message and colour
  // themselves. The panel already starts on 9901, so its own OnLevelChoose returns early and sends
  // no second request.
  if (endless) endless->Choose();
}

void RankPracticePanel::OnEnable() {
  auto* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::RANK_RECEIVE, DelegateNoti::bind<&RankPracticePanel::OnRankReceive>(this));
  bus->Register(NotificationCenter::RANK_LEVEL_CHOOSE, DelegateNoti::bind<&RankPracticePanel::OnLevelChoose>(this));
  bus->Register(NotificationCenter::RANK_PERIOD_CHOOSE, DelegateNoti::bind<&RankPracticePanel::OnPeriodChoose>(this));
  // What the client already holds shows at once, under the loading mark until the fresh list arrives.
  reCreateList();
  RequestForLevel();
}

void RankPracticePanel::OnDisable() {
  auto* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::RANK_RECEIVE, DelegateNoti::bind<&RankPracticePanel::OnRankReceive>(this));
  bus->UnRegister(NotificationCenter::RANK_LEVEL_CHOOSE, DelegateNoti::bind<&RankPracticePanel::OnLevelChoose>(this));
  bus->UnRegister(NotificationCenter::RANK_PERIOD_CHOOSE, DelegateNoti::bind<&RankPracticePanel::OnPeriodChoose>(this));
}

void RankPracticePanel::InitLevel(int l) {
  level = l;
  // Hidden so that Start, when it runs after this call, finds the tabs inactive and leaves the
  // mode alone.
  if (GameObject* tabs = levelsNode.get()) tabs->SetActive(false);
  reCreateList();
  RequestForLevel();
}

void RankPracticePanel::RequestForLevel() {
  if (GameObject* l = loadingNode.get()) l->SetActive(true);
  if (RankBoards* b = boards.get()) b->Request(level, daysRange);
}

void RankPracticePanel::OnRankReceive(GenericDictionary* param) {
  // The message names the mode but not the period, so a reply for another period of this mode also
  // triggers a rebuild, still from the rows of the panel's own daysRange.
  if (param && param->ContainsKey("level") && param->GetValue<int>("level") == level) reCreateList();
}

void RankPracticePanel::OnLevelChoose(GenericDictionary* param) {
  if (!param || !param->ContainsKey("level")) return;
  const int l = param->GetValue<int>("level");
  // Tapping the current tab again neither rebuilds the list nor sends a request.
  if (l == level) return;
  level = l;
  reCreateList();
  RequestForLevel();
}

void RankPracticePanel::OnPeriodChoose(GenericDictionary* param) {
  if (!param || !param->ContainsKey("days")) return;
  const int d = param->GetValue<int>("days");
  if (d == daysRange) return;
  daysRange = d;
  reCreateList();
  RequestForLevel();
}

RankLevelTab* RankPracticePanel::CreateTab(int idx, int modeCode) {
  GameObject* tabs = levelsNode.get();
  if (!tabs || !tabPrefab) return nullptr;
  GameObject* tab = Instantiate(tabPrefab, tabs->transform());
  // Tabs stack downwards in steps of 100: index 0 sits at 0 and index 3 at -300.
  tab->transform()->setLocalPosition({0, -100.0f * static_cast<float>(idx), 0});
  tab->transform()->setLocalScale({1, 1, 1});
  auto* t = tab->GetComponent<RankLevelTab>();
  if (t) t->InitLevel(modeCode);
  return t;
}

void RankPracticePanel::reCreateList() {
  if (GameObject* l = loadingNode.get()) l->SetActive(false);
  RectTransform* list = content.get();
  if (!list) return;
  CommonUtil::removeAllChildren(list->gameObject());
  RankBoards* b = boards.get();
  if (!b) return;
  // A local copy, so the loop does not depend on the cached list staying unchanged.
  const std::vector<RankDataPracticeItem> rows = b->Board(level, daysRange);
  if (rows.empty()) return;
  const int64_t me = DataPlayer::getInstance()->getUid();
  // Stays 0 when the player is not on the board, which aims the scroll at the first row.
  int mine = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* item = Instantiate(itemPre, list->transform());
    if (auto* view = item->GetComponent<RankPracticeItem>()) view->InitWithData(rows[i], level);
    if (rows[i].uid == me) mine = static_cast<int>(i);
  }
  const float view = scrollView.get() ? scrollView->rect().height : 0;
  const float y = rank_format::ScrollTarget(mine, static_cast<int>(rows.size()), itemHeight, view);
  // InitLevel can rebuild the list while the panel is inactive, so the scroll coroutine starts
  // only on an active, enabled panel.
  if (isActiveAndEnabled()) StartCoroutine(setScrollPosY(y));
}

Routine RankPracticePanel::setScrollPosY(float y) {
  co_await WaitForEndOfFrame{};
  // The content is looked up again after the wait, as it may be gone by then; the horizontal
  // offset is kept.
  if (RectTransform* list = content.get()) list->setAnchoredPosition({list->anchoredPosition().x, y});
}

void RankPracticePanel::Close() {
  gameObject()->SetActive(false);
  if (SoundController::instance) SoundController::instance->playButton();
}

}  // namespace vq
