/*
 * Holds the open restyling kind and passes each change on to the panel and the tabs. Tab presses,
 * garage opening and bike choices end in SelectDecor when the kind has to change, and it stores
 * the kind, switches the panel and sends BIKE_CHOOSE_DECOR. Closing the garage takes another path:
 * it sends the stored items as BIKE_CHOOSE_DRESS_ITEM, which BikeSelect applies to the model.
 */
#include "game/garage/BikeDecors.h"

#include "game/common/NotificationCenter.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageHome.h"
#include "platform/core/GameObject.h"

namespace vq {

// False as well when there is no selector, no display bike or no decor config on it, so callers
// may pass null.
bool DisplayBikeHasDecals(const BikeSelect* select) {
  const GameObject* bike = select ? select->CurrentBike() : nullptr;
  const BikeDecorConfig* decor = bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
  return decor && !decor->decals.empty();
}

void BikeDecors::Awake() {
  ctx_ = HomeContext::Of(this);
  if (HomeContext* c = ctx_.get()) SceneContext::Claim(c->bikeDecors, this);
}

void BikeDecors::Start() {
  // BikeSelect enters itself in the context in its own Awake, so it is fetched here in Start and
  // not in this class's Awake.
  if (HomeContext* c = ctx_.get()) bikeSelect = c->bikeSelect;
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecors::OnBikeSelect>(this));
  bus->Register(NotificationCenter::GARAGE_OPEN, DelegateNoti::bind<&BikeDecors::OnGarageOpen>(this));
  bus->Register(NotificationCenter::GARAGE_CLOSE, DelegateNoti::bind<&BikeDecors::OnGarageClose>(this));
  // Set directly and not through SelectDecor, so starting up announces nothing to the tabs.
  selectedDecorType = BikeDressType::NONE;
  if (GameObject* node = decorsNode.get()) node->SetActive(false);
}

void BikeDecors::OnDestroy() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecors::OnBikeSelect>(this));
  bus->UnRegister(NotificationCenter::GARAGE_OPEN, DelegateNoti::bind<&BikeDecors::OnGarageOpen>(this));
  bus->UnRegister(NotificationCenter::GARAGE_CLOSE, DelegateNoti::bind<&BikeDecors::OnGarageClose>(this));
}

void BikeDecors::OnGarageClose(GenericDictionary*) {
  const BikeSelect* select = bikeSelect.get();
  const GameObject* bike = select ? select->CurrentBike() : nullptr;
  const BikeDecorConfig* decor = bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
  const GarageStore* store = garage::Store(ctx_);
  if (!decor || !store) return;
  const int id = select->SelectedBikeId();
  NotificationCenter* bus = NotificationCenter::getInstance();
  for (BikeDressType kind : {BikeDressType::COLOR, BikeDressType::WHEEL_COLOR}) {
    GenericDictionary param;
    param.Add("type", Code(kind));
    param.Add("id", store->getDress(id, kind));
    bus->Notify(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, &param);
  }
  // A bike can have several decal positions, so each message names its position in "type_2";
  // BikeSelect ignores a decal message without it.
  for (const BikeDecalPosConfig& pos : decor->decals) {
    GenericDictionary param;
    param.Add("type", Code(BikeDressType::DECAL));
    param.Add("type_2", Code(pos.pos));
    param.Add("id", store->getDecal(id, pos.pos));
    bus->Notify(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, &param);
  }
}

bool BikeDecors::SelectedOwned() const {
  const BikeSelect* select = bikeSelect.get();
  const GarageStore* store = garage::Store(ctx_);
  return select && store && store->hasBike(select->SelectedBikeId());
}

void BikeDecors::ClickDecorTab(BikeDressType kind) {
  // With COLOR open, pressing COLOR gives NONE and pressing DECAL gives DECAL.
  SelectDecor(kind == selectedDecorType ? BikeDressType::NONE : kind);
}

void BikeDecors::SelectDecor(BikeDressType kind) {
  // The kind is stored before the announcement, so a listener that asks SelectedDecorType gets the
  // new one.
  selectedDecorType = kind;
  if (GameObject* node = decorsNode.get()) node->SetActive(kind != BikeDressType::NONE);
  GenericDictionary param;
  param.Add("type", Code(kind));
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_CHOOSE_DECOR, &param);
}

void BikeDecors::OnGarageOpen(GenericDictionary*) {
  if (!SelectedOwned()) return;
  // A kind left open is not announced again, because BikeDecorTabs takes a repeat as a sign to
  // hide. Only decals that the bike lacks cause a change.
  if (selectedDecorType != BikeDressType::NONE) CheckDecals();
  else SelectDecor(BikeDressType::COLOR);
}

void BikeDecors::OnBikeSelect(GenericDictionary*) {
  if (!bikeSelect) return;  // a scene without a selector has nothing to show
  if (!SelectedOwned()) {
    // Sent even when NONE is already open: that repeat is what hides the tab bar when one locked
    // bike follows another.
    SelectDecor(BikeDressType::NONE);
    return;
  }
  if (selectedDecorType == BikeDressType::NONE) return;
  if (GameObject* node = decorsNode.get()) node->SetActive(true);
  CheckDecals();
}

void BikeDecors::CheckDecals() {
  // Falls back to body colour, so the view stays open when the new bike has no decal positions.
  if (selectedDecorType == BikeDressType::DECAL && !DisplayBikeHasDecals(bikeSelect.get()))
    SelectDecor(BikeDressType::COLOR);
}

}  // namespace vq
