/*
 * Runs one avatar cell from its configuration to its purchase, by gems or by a rewarded ad. What
 * the cell shows is worked out from the stored player and avatar data in UpdateStatus, so the
 * steps that change that data only need to trigger a refresh. Choosing an avatar is broadcast, and
 * each enabled cell then decides for itself whether it is the one in use. The dialog and ad
 * callbacks can come much later, so they hold a Ref to the cell and check it before acting.
 */
#include "game/frontend/AvatarGridItem.h"

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DataAvatars.h"
#include "game/data/DataPlayer.h"
#include "game/data/DataShop.h"
#include "game/frontend/OfferServices.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {

void AvatarGridItem::Awake() { offers_ = OffersOf(this); }

// Copies the record into the cell. An unknown id, or no game config, leaves avatarCfg as it was.
void AvatarGridItem::initGrid(int cfgId) {
  const RacingGameConfig* cfg = RacingGameConfig::instance;
  if (const AvatarConfig* a = cfg ? cfg->GetAvatarCfg(cfgId) : nullptr) avatarCfg = *a;
  UpdateStatus();
}

// The picture's path is built from the id here and nowhere else, so initGrid has to run before
// Start. If there is no such sprite, the image set in the scene stays.
void AvatarGridItem::Start() {
  const std::string path = "UI/Avatar/" + std::to_string(avatarCfg.id);
  if (Image* img = imageIcon.get(); img && Resources::Has<Sprite>(path)) img->setSprite(Resources::Load<Sprite>(path));
}

void AvatarGridItem::OnEnable() {
  NotificationCenter::getInstance()->Register(NotificationCenter::AVATAR_USE,
                                              DelegateNoti::bind<&AvatarGridItem::OnAvatarUse>(this));
  UpdateStatus();
}

void AvatarGridItem::OnDisable() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::AVATAR_USE,
                                                DelegateNoti::bind<&AvatarGridItem::OnAvatarUse>(this));
}

// The bag is ignored: comparing with the stored avatar both marks the new cell and clears the mark
// on the previous one.
void AvatarGridItem::OnAvatarUse(GenericDictionary*) { UpdateStatus(); }

bool AvatarGridItem::isLocked() const { return avatarCfg.id > 0 && !DataAvatars::getInstance()->isOwned(avatarCfg.id); }

void AvatarGridItem::UpdateStatus() {
  SetInUse(avatarCfg.id > 0 && DataPlayer::getInstance()->getAvatar() == avatarCfg.id);
  const bool locked = isLocked();
  if (GameObject* lock = lockNode.get()) lock->SetActive(locked);
  if (Text* t = priceText.get()) t->setText(std::to_string(avatarCfg.price));
}

void AvatarGridItem::SetInUse(bool isUse) {
  isInUsing = isUse;
  if (GameObject* mark = selectImage.get()) mark->SetActive(isUse);
}

// Polled because an ad can finish loading or be used up at any time; SetActive is called only when
// the state differs.
void AvatarGridItem::Update() {
  OfferAds* ads = offers_ ? offers_->ads.get() : nullptr;
  const bool offered = isLocked() && ads && ads->isRewardedAdLoaded();
  if (GameObject* b = adButton.get(); b && b->activeSelf() != offered) b->SetActive(offered);
}

void AvatarGridItem::Use() {
  if (offers_) offers_->PlayButton();
  if (isInUsing) return;
  if (isLocked()) Buy();
  else Choose();
}

// The avatar is stored before the notification because the listening cells read it back from
// DataPlayer.
void AvatarGridItem::Choose() {
  DataPlayer::getInstance()->setAvatar(avatarCfg.id);
  GenericDictionary bag;
  bag.Add("id", avatarCfg.id);
  NotificationCenter::getInstance()->Notify(NotificationCenter::AVATAR_USE, &bag);
}

void AvatarGridItem::Buy() {
  OfferDialogs* dialogs = offers_ ? offers_->dialogs.get() : nullptr;
  // Checked before asking, so the player is not asked to confirm a purchase that cannot be paid
  // for. A price equal to the gems held passes.
  if (DataPlayer::getInstance()->getNumGem() < avatarCfg.price) {
    if (dialogs) dialogs->ShowMsgDialog("Gem Not Enough", 0, nullptr);
    return;
  }
  Ref<AvatarGridItem> self(this);
  auto buy = [self] {
    AvatarGridItem* cell = self.get();
    if (!cell) return;
    // The gems may have changed while the dialog was open, so NotEnough is handled again here.
    const ShopResult r = DataShop::BuyAvatar(cell->avatarCfg.id);
    if (r == ShopResult::Done) cell->Choose();
    else if (r == ShopResult::NotEnough) {
      if (OfferDialogs* d = cell->offers_ ? cell->offers_->dialogs.get() : nullptr)
        d->ShowMsgDialog("Gem Not Enough", 0, nullptr);
    }
    cell->UpdateStatus();
  };
  // Without a dialog service the purchase goes through unconfirmed.
  if (dialogs)
    dialogs->ShowConfirmDialog("Confirm", "Spend " + std::to_string(avatarCfg.price) + " Gems to unlock the avatar?", buy);
  else
    buy();
}

void AvatarGridItem::watchAd() {
  Log::info("ShopAvatars.watchAd");
  Ref<AvatarGridItem> self(this);
  offer.Watch(
      offers_, AD_PLACE,
      [self] {
        if (AvatarGridItem* c = self.get()) c->HandleRewardedAdWatchComplete();
      },
      [self] {
        if (AvatarGridItem* c = self.get()) c->HandleRewardedAdClosed();
      },
      transform());
}

void AvatarGridItem::HandleRewardedAdWatchComplete() {
  // Without a reward to take from the offer, nothing is unlocked or reported.
  if (!offer.TakeReward()) return;
  Log::info("ShopAvatars.HandleRewardedAdWatchComplete event received");
  // The ad pays by unlocking this cell's avatar, stored at once.
  const ShopResult r = DataShop::UnlockAvatarByAd(avatarCfg.id);
  // A failed unlock leaves isRewardedAdFinished false, so closing the ad shows no unlocked
  // message.
  if (r == ShopResult::Failed) return;
  isRewardedAdFinished = true;
  if (OfferAnalytics* a = offers_ ? offers_->analytics.get() : nullptr) a->rewardAdComplete(AD_PLACE);
}

void AvatarGridItem::HandleRewardedAdClosed() {
  Log::info("ShopAvatars.HandleRewardedAdClosed event received");
  offer.Closed();
  // AfterAdClosed needs an active object to run on. A hidden cell drops the flag instead, so a
  // later ad closed early cannot show this one's message.
  if (gameObject()->activeInHierarchy()) StartCoroutine(AfterAdClosed());
  else isRewardedAdFinished = false;
}

Routine AvatarGridItem::AfterAdClosed() {
  // Real time, so a paused or slowed game clock does not hold it up. The flag is read after the
  // wait, so a completion reported within that 0.1 s still counts.
  co_await WaitForSecondsRealtime(0.1f);
  if (isRewardedAdFinished) {
    if (OfferDialogs* d = offers_ ? offers_->dialogs.get() : nullptr) d->ShowMsgDialog("Avatars Unlocked", 0, nullptr);
    UpdateStatus();
  }
  isRewardedAdFinished = false;
}

}  // namespace vq
