/*
 * Keeps a nickname label and an avatar picture in step with DataPlayer. The events carry no value
 * that is used here: each handler just calls Refresh, which reads the current data again, so
 * whoever changes the data must store it before notifying.
 */
#include "game/frontend/ProfileDisplays.h"

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {

void NickName::OnEnable() {
  NotificationCenter::getInstance()->Register(NotificationCenter::CHANGE_NICKNAME,
                                              DelegateNoti::bind<&NickName::OnChange>(this));
  // Changes made while this was inactive were not heard, so each activation reads the name afresh.
  Refresh();
}

void NickName::OnDisable() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::CHANGE_NICKNAME,
                                                DelegateNoti::bind<&NickName::OnChange>(this));
}

void NickName::Refresh() {
  if (!text) text = gameObject()->GetComponent<Text>();
  if (Text* t = text.get()) t->setText(DataPlayer::getInstance()->getUname());
}

void Avatar::OnEnable() {
  NotificationCenter::getInstance()->Register(NotificationCenter::AVATAR_USE, DelegateNoti::bind<&Avatar::OnChange>(this));
  Refresh();
}

void Avatar::OnDisable() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::AVATAR_USE,
                                                DelegateNoti::bind<&Avatar::OnChange>(this));
}

void Avatar::Refresh() {
  if (!image) image = gameObject()->GetComponent<Image>();
  const RacingGameConfig* cfg = RacingGameConfig::instance;
  const int id = DataPlayer::getInstance()->getAvatar();
  const std::string path = "UI/Avatar/" + std::to_string(id);
  // The sprite changes only if the catalogue lists the id and its picture exists; otherwise the
  // previous picture stays instead of a blank.
  if (Image* img = image.get(); img && cfg && cfg->GetAvatarCfg(id) && Resources::Has<Sprite>(path))
    img->setSprite(Resources::Load<Sprite>(path));
}

}  // namespace vq
