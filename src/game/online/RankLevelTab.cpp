/*
 * Shows one race mode as a tab and keeps its look in step with the chosen mode. Choose does not
 * restyle the tab itself: it broadcasts the mode, and every enabled tab, the sender included,
 * restyles itself in OnLevelChoose. InitLevel has to set the mode before such a broadcast can
 * match it.
 */
#include "game/online/RankLevelTab.h"

#include <algorithm>
#include <cctype>

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/ui/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {

void RankLevelTab::InitLevel(int l) {
  _level = l;
  if (Image* i = icon.get())
    i->setSprite(Resources::Load<Sprite>("UI/Level/mode_" + RacingGameConfig::singleMode2Str(l).value_or("")));
  if (Text* t = title.get()) {
    std::string name = RacingGameConfig::singleLevelName(l);
    // The character goes through unsigned char because toupper is undefined for negative values
    // other than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    t->setText(name);
  }
}

void RankLevelTab::Choose() {
  GenericDictionary param;
  param.Add("level", _level);
  NotificationCenter::getInstance()->Notify(NotificationCenter::RANK_LEVEL_CHOOSE, &param);
  if (SoundController::instance) SoundController::instance->playButton();
}

void RankLevelTab::OnEnable() {
  NotificationCenter::getInstance()->Register(NotificationCenter::RANK_LEVEL_CHOOSE,
                                              DelegateNoti::bind<&RankLevelTab::OnLevelChoose>(this));
}

void RankLevelTab::OnDisable() {
  // Names the same method and object as the registration in OnEnable, so the two have to be
  // changed together.
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::RANK_LEVEL_CHOOSE,
                                                DelegateNoti::bind<&RankLevelTab::OnLevelChoose>(this));
}

void RankLevelTab::OnLevelChoose(GenericDictionary* param) {
  if (!param || !param->ContainsKey("level")) return;
  const bool mine = param->GetValue<int>("level") == _level;
  if (Image* b = button.get()) b->setColor(mine ? Color::white() : Color(0.5f, 0.5f, 0.5f, 1));
  // Only the chosen tab shows its name; the others are left with their icon.
  if (Text* t = title.get()) t->gameObject()->SetActive(mine);
}

}  // namespace vq
