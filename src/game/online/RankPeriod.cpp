/*
 * Broadcasts a period choice and colours the button by the last choice heard. Touch leaves
 * selected alone; the button hears its own message in OnPeriodChoose, which sets the flag and
 * calls Refresh, so one tap marks this button and unmarks the other enabled ones.
 */
#include "game/online/RankPeriod.h"

#include "game/common/NotificationCenter.h"
#include "game/ui/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace vq {

void RankPeriod::Touch() {
  GenericDictionary param;
  param.Add("days", daysRange);
  NotificationCenter::getInstance()->Notify(NotificationCenter::RANK_PERIOD_CHOOSE, &param);
  if (SoundController::instance) SoundController::instance->playButton();
}

void RankPeriod::Refresh() {
  GameObject* b = button.get();
  if (Image* img = b ? b->GetComponent<Image>() : nullptr) img->setColor(selected ? Color::white() : Color(0, 1, 0, 1));
}

void RankPeriod::OnEnable() {
  NotificationCenter::getInstance()->Register(NotificationCenter::RANK_PERIOD_CHOOSE,
                                              DelegateNoti::bind<&RankPeriod::OnPeriodChoose>(this));
}

void RankPeriod::OnDisable() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::RANK_PERIOD_CHOOSE,
                                                DelegateNoti::bind<&RankPeriod::OnPeriodChoose>(this));
}

void RankPeriod::OnPeriodChoose(GenericDictionary* param) {
  if (!param || !param->ContainsKey("days")) return;
  // Compared by length in days, so two buttons with the same daysRange would light up together.
  selected = param->GetValue<int>("days") == daysRange;
  Refresh();
}

}  // namespace vq
