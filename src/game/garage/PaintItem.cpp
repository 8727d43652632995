/*
 * Keeps a colour swatch in step with the display bike and the store. Init and OnEnable lead to
 * Refresh, which reads the bike's colours, the ownership and isSelected afresh. A press goes
 * through OnClick to a BIKE_CHOOSE_DRESS_ITEM notification; OnChooseDressItem, not OnClick, sets
 * isSelected, so swatches that share a decorType agree on which one is marked. OnUnlockDress puts
 * a marked colour to use once the bike owns it.
 */
#include "game/garage/PaintItem.h"

#include "game/common/NotificationCenter.h"
#include "game/frontend/MainMenu.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageHome.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace vq {

void PaintItem::Awake() { ctx_ = HomeContext::Of(this); }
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
  const BikeSelect* select = garage::Selector(ctx_);
  return select ? select->SelectedBikeId() : -1;
}

// Without a display bike or its decor this returns before the lock and marker are touched, so they
// keep their last state.
void PaintItem::Refresh() {
  const BikeSelect* select = garage::Selector(ctx_);
  const GameObject* bike = select ? select->CurrentBike() : nullptr;
  const BikeDecorConfig* decor = bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
  if (!decor) return;
  if (Image* img = colorImage.get())
    img->setColor(decorType == BikeDressType::COLOR ? decor->getColor(colorId) : decor->getWheelColor(colorId));
  const GarageStore* store = garage::Store(ctx_);
  // With no store the lock is shown, just as for a colour the bike does not own.
  if (GameObject* lock = lockNode.get()) lock->SetActive(!(store && store->HasDress(SelectedBike(), decorType, colorId)));
  if (GameObject* marker = selectedImage.get()) marker->SetActive(isSelected);
}

void PaintItem::OnChooseDressItem(GenericDictionary* param) {
  // A choice of another type leaves the marker alone, so a body colour and a wheel colour can be
  // marked together. A message of this type without an id clears the marker.
  if (!param || !param->ContainsKey("type") || param->GetValue<int>("type") != Code(decorType)) return;
  isSelected = param->ContainsKey("id") && param->GetValue<int>("id") == colorId;
  Refresh();
  if (isSelected && ctx_)
    if (MainMenu* menu = garage::Menu(ctx_)) menu->RefreshBuyDressButtons(colorId);
}

void PaintItem::OnUnlockDress(GenericDictionary* param) {
  if (!param || !param->ContainsKey("type") || !param->ContainsKey("id")) return;
  if (param->GetValue<int>("type") != Code(decorType) || param->GetValue<int>("id") != colorId) return;
  GarageStore* store = garage::Store(ctx_);
  // An unlocked colour that is not marked only loses its lock; it does not replace the one in use.
  if (isSelected && store && store->HasDress(SelectedBike(), decorType, colorId)) store->Use(SelectedBike(), decorType, colorId);
  Refresh();
}

void PaintItem::OnClick() {
  GarageStore* store = garage::Store(ctx_);
  if (!store) return;
  garage::Click(ctx_);
  const int bike = SelectedBike();
  if (!store->hasBike(bike)) return;
  // A colour not yet owned skips Use but is still announced below, so it can be marked and offered
  // for buying.
  if (store->HasDress(bike, decorType, colorId)) store->Use(bike, decorType, colorId);
  GenericDictionary param;
  param.Add("type", Code(decorType));
  param.Add("id", colorId);
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, &param);
}

}  // namespace vq
