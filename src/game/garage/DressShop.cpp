#include "game/garage/DressShop.h"

#include "game/common/NotificationCenter.h"
#include "game/garage/BikeDecalGroups.h"
#include "game/garage/BikeDecors.h"
#include "game/garage/BikeSelect.h"
#include "game/garage/GarageContext.h"
#include "platform/core/GameObject.h"

namespace vq {
namespace {

struct Choice {
  int bike = -1;
  BikeDressType type = BikeDressType::NONE;
  BikeDecalPosType pos = BikeDecalPosType::NULL_POS;
};

Choice ChoiceOf(const GarageContext& ctx) {
  Choice c;
  if (const BikeSelect* select = ctx.bikeSelect.get()) c.bike = select->SelectedBikeId();
  if (const BikeDecors* decors = ctx.bikeDecors.get()) c.type = decors->SelectedDecorType();
  if (const BikeDecalGroups* groups = ctx.decalGroups.get()) c.pos = groups->DecalPosType();
  return c;
}

}  // namespace

std::string DressShop::Note(BikeDressType type, BikeDecalPosType pos, int id) {
  return type == BikeDressType::DECAL ? EnumName(pos) + "_" + std::to_string(id) : std::to_string(id);
}

bool DressShop::haveDress(const GarageContext& ctx) const {
  const GarageStore* store = ctx.store.get();
  if (!store) return false;
  const Choice c = ChoiceOf(ctx);
  switch (c.type) {
    case BikeDressType::COLOR:
    case BikeDressType::WHEEL_COLOR:
      return store->HasDress(c.bike, c.type, currentDressId);
    case BikeDressType::DECAL:
      return store->HasDecal(c.bike, c.pos, currentDressId);
    default:
      return false;
  }
}

void DressShop::RefreshBuyDressButtons(const GarageContext& ctx, int dressId) {
  currentDressId = dressId;
  const GarageStore* store = ctx.store.get();
  const bool bikeOwned = store && store->hasBike(ChoiceOf(ctx).bike);
  const bool owned = bikeOwned && haveDress(ctx);
  if (GameObject* play = playButton.get()) play->SetActive(bikeOwned && owned);
  if (GameObject* buy = buyDressButton.get()) buy->SetActive(bikeOwned && !owned);
}

void DressShop::TouchBuyDress(GarageContext& ctx) {
  GarageStore* store = ctx.store.get();
  const Choice c = ChoiceOf(ctx);
  if (!store || !store->hasBike(c.bike)) return;
  if (!haveDress(ctx)) {
    const int subType = c.type == BikeDressType::DECAL ? Code(c.pos) : 0;
    const PurchaseResult paid =
        store->UnlockDress(c.bike, c.type, currentDressId, subType, PRICE, Note(c.type, c.pos, currentDressId));
    if (paid == PurchaseResult::NotEnough || paid == PurchaseResult::Failed) {
      if (GarageDialogs* d = ctx.dialogs.get()) d->ShowMsgDialog("Gem Not Enough");
      return;
    }
  }
  GenericDictionary param;
  param.Add("type", Code(c.type));
  if (c.type == BikeDressType::DECAL) param.Add("type_2", Code(c.pos));
  param.Add("id", currentDressId);
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_UNLOCK_DRESS, &param);
  RefreshBuyDressButtons(ctx, currentDressId);
}

}  // namespace vq
