/*
 * Builds the swatches of one colour kind and announces the worn colour. Enabling the list or
 * selecting another bike leads to Rebuild, which replaces the swatches from the bike's decor
 * component and ends in MarkItemInUse. A notice that a kind was opened shows or hides the list and
 * marks again.
 */
#include "game/garage/BikeDecorItems.h"

#include "game/common/NotificationCenter.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikeDecors.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageHome.h"
#include "game/garage/PaintItem.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace vq {

void ClearChildren(Transform* parent) {
  if (!parent) return;
  // Held in a separate vector, so the loop does not depend on the parent's own list while children
  // are being destroyed.
  const std::vector<Transform*> children = parent->children();
  for (Transform* c : children) {
    c->gameObject()->SetActive(false);
    Destroy(c->gameObject());
  }
}

void BikeDecorItems::Awake() { ctx_ = HomeContext::Of(this); }

void BikeDecorItems::Start() {
  if (HomeContext* c = ctx_.get()) bikeSelect = c->bikeSelect;
  // Starts closed; a BIKE_CHOOSE_DECOR notice with this list's kind opens it.
  if (GameObject* r = root.get()) r->SetActive(false);
}

void BikeDecorItems::OnEnable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecorItems::OnBikeSelect>(this));
  bus->Register(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&BikeDecorItems::OnChooseDecor>(this));
  Rebuild();
}

void BikeDecorItems::OnDisable() {
  NotificationCenter* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::BIKE_SELECT, DelegateNoti::bind<&BikeDecorItems::OnBikeSelect>(this));
  bus->UnRegister(NotificationCenter::BIKE_CHOOSE_DECOR, DelegateNoti::bind<&BikeDecorItems::OnChooseDecor>(this));
}

void BikeDecorItems::Rebuild() {
  if (!bikeSelect && ctx_) bikeSelect = ctx_->bikeSelect;
  const BikeSelect* select = bikeSelect.get();
  const GameObject* bike = select ? select->CurrentBike() : nullptr;
  const BikeDecorConfig* decor = bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
  // Returns before clearing, so the old swatches stay when there is no decor component to replace
  // them from.
  if (!decor) return;
  ClearChildren(content.get());
  const auto& offered = decorType == BikeDressType::COLOR ? decor->colors : decor->wheelColors;
  for (const BikeColorConfig& c : offered) {
    // Without a template no swatch can be made, so the loop ends; a single failed instantiation
    // skips just that colour.
    if (!itemPrefab) break;
    GameObject* swatch = Instantiate(itemPrefab, content.get());
    if (!swatch) continue;
    swatch->transform()->setLocalScale(Vector3::one());
    if (auto* item = swatch->GetComponent<PaintItem>()) item->Init(decorType, c.id);
  }
  MarkItemInUse();
}

void BikeDecorItems::MarkItemInUse() {
  const BikeDecors* decors = (ctx_ ? ctx_->bikeDecors.get() : nullptr);
  const BikeSelect* select = bikeSelect.get();
  const GarageStore* store = garage::Store(ctx_);
  // Only the list of the selected kind announces; otherwise a wheel colour list hearing a bike
  // notice would send its id while the body colours are open.
  if (!decors || !select || !store || decors->SelectedDecorType() != decorType) return;
  GenericDictionary param;
  param.Add("type", Code(decorType));
  param.Add("id", store->getDress(select->SelectedBikeId(), decorType));
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, &param);
}

void BikeDecorItems::OnChooseDecor(GenericDictionary* param) {
  if (!param || !param->ContainsKey("type")) return;
  const bool mine = param->GetValue<int>("type") == Code(decorType);
  if (GameObject* r = root.get()) r->SetActive(mine);
  if (Image* img = image.get()) img->setEnabled(mine);
  MarkItemInUse();
}

void BikeDecorItems::OnBikeSelect(GenericDictionary* param) {
  // Runs before the id checks, so a notice for the current bike marks its colour again. For a new
  // bike Rebuild marks once more, when the new swatches exist to hear it.
  MarkItemInUse();
  if (!param || !param->ContainsKey("id")) return;
  const int id = param->GetValue<int>("id");
  if (id == currentBikeId) return;
  currentBikeId = id;
  Rebuild();
}

}  // namespace vq
