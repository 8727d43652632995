/*
 * Shows one catalogue bike in the list and keeps its marker and lock up to date. InitWithId gives
 * the entry its bike, and Refresh then works out both states afresh from the selector and the
 * store. It runs again on BIKE_SELECT and BIKE_BUY, so a press only has to tell BikeSelect.
 */
#include "game/garage/BikeListItem.h"

#include "game/common/NotificationCenter.h"
#include "game/config/RacingGameConfig.h"
#include "game/garage/BikePictures.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageHome.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {

void BikeListItem::Awake() {
  ctx_ = HomeContext::Of(this);
  if (HomeContext* c = ctx_.get()) bikeSelect = c->bikeSelect;
}

void BikeListItem::OnEnable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeListItem::OnBikeEvent>(this));
  bus->Register(NotificationCenter::BIKE_BUY, DelegateNoti::bind<&BikeListItem::OnBikeEvent>(this));
  // A disabled entry is not registered and misses changes, so it catches up here.
  Refresh();
  // A list that shows shows every picture: the photographs still waiting are taken now.
  if (bikeId != 0) BikePictures::RenderAll();
}

void BikeListItem::OnDisable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeListItem::OnBikeEvent>(this));
  bus->UnRegister(NotificationCenter::BIKE_BUY, DelegateNoti::bind<&BikeListItem::OnBikeEvent>(this));
}

void BikeListItem::InitWithId(int id) {
  bikeId = id;
  if (Image* img = sceneRefs.image.get()) img->setSprite(BikePictures::Picture(id));
  // OnEnable skips the photographs while bikeId is 0, so an entry enabled before it got its bike
  // asks for them here.
  if (gameObject()->activeInHierarchy()) BikePictures::RenderAll();
  const BikeConfig* bike = RacingGameConfig::instance ? RacingGameConfig::instance->GetBikeConfig(id) : nullptr;
  if (Text* t = sceneRefs.nameText.get(); t && bike) t->setText(bike->name);
  Refresh();
}

void BikeListItem::Refresh() {
  const BikeSelect* select = bikeSelect.get();
  isSelected = select && select->SelectedBikeId() == bikeId;
  if (GameObject* marker = sceneRefs.selected.get()) marker->SetActive(isSelected);
  const GarageStore* store = garage::Store(ctx_);
  // Without a store the lock shows, as ownership cannot be confirmed.
  if (GameObject* lock = sceneRefs.lockIcon.get()) lock->SetActive(!(store && store->hasBike(bikeId)));
}

void BikeListItem::OnClick() {
  garage::Click(ctx_);
  // The notification sent by SelectBike refreshes the enabled entries, which also clears the
  // marker of the one chosen before.
  if (BikeSelect* select = bikeSelect.get()) select->SelectBike(bikeId);
}

}  // namespace vq
