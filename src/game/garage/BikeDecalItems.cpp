/*
 * Fills one decal page and announces the decal in use. Init gives the page its position and index,
 * Rebuild fits the item list to the bike's materials, and MarkItemInUse reads the stored decal,
 * hands it to the items and sends it over the event bus. Until Init sets the index, enabling and
 * disabling the page do neither.
 */
#include "game/garage/BikeDecalItems.h"

#include "game/common/NotificationCenter.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/DecalItem.h"
#include "game/garage/GarageHome.h"
#include "platform/core/Engine.h"

namespace vq {

void BikeDecalItems::Awake() {
  ctx_ = HomeContext::Of(this);
  if (HomeContext* c = ctx_.get()) bikeSelect = c->bikeSelect;
}

void BikeDecalItems::OnEnable() {
  Rebuild();
  MarkItemInUse();
}

void BikeDecalItems::OnDisable() { MarkItemInUse(); }

void BikeDecalItems::Init(BikeDecalPosType pos, int idx) {
  decalType = pos;
  groupIdx = idx;
  // Entry 0 is the "no decal" item and has to come first, because Rebuild puts material k in entry
  // k + 1.
  if (items.empty()) AddItem(0);
  Rebuild();
  MarkItemInUse();
}

DecalItem* BikeDecalItems::AddItem(int decalId) {
  if (!itemPrefab) return nullptr;
  GameObject* go = Instantiate(itemPrefab, content ? content.get() : transform());
  if (!go) return nullptr;
  go->transform()->setLocalScale(Vector3::one());
  DecalItem* item = go->GetComponent<DecalItem>();
  if (item) item->Init(decalType, decalId);
  items.emplace_back(item);
  return item;
}

void BikeDecalItems::Rebuild() {
  const BikeSelect* select = bikeSelect.get();
  const GameObject* bike = select ? select->CurrentBike() : nullptr;
  const BikeDecorConfig* decor = bike ? bike->GetComponent<BikeDecorConfig>() : nullptr;
  // The list is worked through only when the selected bike differs from the one it was last built
  // for.
  if (!decor || groupIdx < 0 || select->SelectedBikeId() == currentBikeId) return;
  currentBikeId = select->SelectedBikeId();
  if (groupIdx >= static_cast<int>(decor->decals.size())) return;
  const BikeDecalPosConfig* position = decor->getDecalPosConfig(decalType);
  const size_t count = position ? position->materials.size() : 0;
  if (!items.empty())
    if (DecalItem* none = items[0].get()) none->Init(decalType, 0);
  for (size_t k = 0; k < count; ++k) {
    const auto& m = position->materials[k];
    const int id = m ? BikeDecorConfig::MaterialNameToId(m->name) : 0;
    // With 3 items and 4 materials, entries 1 and 2 are refilled for the first two materials and
    // two new items are added for the rest.
    if (k + 1 < items.size()) {
      if (DecalItem* item = items[k + 1].get()) {
        item->Init(decalType, id);
        item->gameObject()->SetActive(true);
      }
    } else {
      AddItem(id);
    }
  }
  // Surplus items are hidden, not destroyed, so a later bike with more materials can take them
  // back.
  for (size_t k = count + 1; k < items.size(); ++k)
    if (DecalItem* item = items[k].get()) item->gameObject()->SetActive(false);
}

void BikeDecalItems::MarkItemInUse() {
  const BikeSelect* select = bikeSelect.get();
  const GarageStore* store = garage::Store(ctx_);
  if (groupIdx < 0 || !select || !store) return;
  const int id = store->getDecal(select->SelectedBikeId(), decalType);
  for (const Ref<DecalItem>& item : items)
    if (DecalItem* i = item.get()) i->TakeChoice(id);
  GenericDictionary param;
  param.Add("type", Code(BikeDressType::DECAL));
  param.Add("type_2", Code(decalType));
  param.Add("id", id);
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_CHOOSE_DRESS_ITEM, &param);
}

}  // namespace vq
