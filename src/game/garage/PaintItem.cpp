#include "game/garage/PaintItem.h"

#include "game/common/NotificationCenter.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikeSelect.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace vq {

void PaintItem::Awake() { ctx_ = GarageContext::Of(this); }
void PaintItem::Start() { Refresh(); }

void PaintItem::OnEnable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, DelegateNoti::bind<&PaintItem::OnChooseDressItem>(this));
  bus->Register(NotificationCenter::BIKE_UNLOCK_DRESS, DelegateNoti::bind<&PaintItem::OnUnlockDress>(this));
  Refresh();
}

void PaintItem::OnDisable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, DelegateNoti::bind<&PaintItem::OnChooseDressItem>(this));
  bus->UnRegister(NotificationCenter::BIKE_UNLOCK_DRESS, DelegateNoti::bind<&PaintItem::OnUnlockDress>(this));
}

void PaintItem::Init(BikeDressType type, int id) {
  decorType = type;
  colorId = id;
  Refresh();
}

int PaintItem::SelectedBike() const {
  const BikeSelect* select = ctx_ ? ctx_->bikeSelect.get() : nullptr;
  return select ? select->SelectedBikeId() : -1;
}

void PaintItem::Refresh() {
  const BikeSelect* select = ctx_ ? ctx_->bikeSelect.get() : nullptr;
  const GameObject* bike = select ? select->CurrentBike() : nullptr;
  const BikeDecorConfig* decor = bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
  if (!decor) return;
  if (Image* img = colorImage.get())
    img->setColor(decorType == BikeDressType::COLOR ? decor->getColor(colorId) : decor->getWheelColor(colorId));
  const GarageStore* store = ctx_->store.get();
  if (GameObject* lock = lockNode.get()) lock->SetActive(!(store && store->HasDress(SelectedBike(), decorType, colorId)));
  if (GameObject* marker = selectedImage.get()) marker->SetActive(isSelected);
}

void PaintItem::OnChooseDressItem(GenericDictionary* param) {
  if (!param || !param->ContainsKey("type") || param->GetValue<int>("type") != Code(decorType)) return;
  isSelected = param->ContainsKey("id") && param->GetValue<int>("id") == colorId;
  Refresh();
  if (isSelected && ctx_)
    if (GarageMenu* menu = ctx_->menu.get()) menu->RefreshBuyDressButtons(colorId);
}

void PaintItem::OnUnlockDress(GenericDictionary* param) {
  if (!param || !param->ContainsKey("type") || !param->ContainsKey("id")) return;
  if (param->GetValue<int>("type") != Code(decorType) || param->GetValue<int>("id") != colorId) return;
  GarageStore* store = ctx_ ? ctx_->store.get() : nullptr;
  if (isSelected && store && store->HasDress(SelectedBike(), decorType, colorId)) store->Use(SelectedBike(), decorType, colorId);
  Refresh();
}

void PaintItem::OnClick() {
  GarageStore* store = ctx_ ? ctx_->store.get() : nullptr;
  if (!store) return;
  if (GarageDialogs* d = ctx_->dialogs.get()) d->playButton();
  const int bike = SelectedBike();
  if (!store->hasBike(bike)) return;
  if (store->HasDress(bike, decorType, colorId)) store->Use(bike, decorType, colorId);
  GenericDictionary param;
  param.Add("type", Code(decorType));
  param.Add("id", colorId);
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, &param);
}

}  // namespace vq
