/*
 * Answers for the item id it is given, together with the bike, the open kind and the decal page,
 * which are read afresh from the home context on each call; nothing is kept here between calls. A
 * purchase runs from the store to the unlock notification, which lets the item's own view react,
 * and ends by setting the buttons again.
 */
#include "game/garage/DressShop.h"

#include "game/common/NotificationCenter.h"
#include "game/garage/BikeDecalGroups.h"
#include "game/garage/BikeDecors.h"
#include "game/garage/GarageHome.h"
#include "platform/core/GameObject.h"

namespace vq {
namespace {

// The defaults stand for parts the context lacks: with type NONE, haveDress answers false whatever
// the id.
struct Choice {
  int bike = -1;
  BikeDressType type = BikeDressType::NONE;
  BikeDecalPosType pos = BikeDecalPosType::NULL_POS;
};

Choice ChoiceOf(const Ref<HomeContext>& ctx) {
  Choice c;
  c.bike = garage::SelectedBike(ctx);
  if (const HomeContext* home = ctx.get()) {
    if (const BikeDecors* decors = home->bikeDecors.get()) c.type = decors->SelectedDecorType();
    if (const BikeDecalGroups* groups = home->decalGroups.get()) c.pos = groups->DecalPosType();
  }
  return c;
}

}  // namespace

std::string DressShop::Note(BikeDressType type, BikeDecalPosType pos, int id) {
  return type == BikeDressType::DECAL ? EnumName(pos) + "_" + std::to_string(id) : std::to_string(id);
}

bool DressShop::haveDress(const Ref<HomeContext>& ctx, int dressId) {
  const GarageStore* store = garage::Store(ctx);
  if (!store) return false;
  const Choice c = ChoiceOf(ctx);
  switch (c.type) {
    case BikeDressType::COLOR:
    case BikeDressType::WHEEL_COLOR:
      return store->HasDress(c.bike, c.type, dressId);
    case BikeDressType::DECAL:
      return store->HasDecal(c.bike, c.pos, dressId);
    default:
      return false;
  }
}

void DressShop::RefreshBuyDressButtons(const Ref<HomeContext>& ctx, int dressId, GameObject* playButton,
                                       GameObject* buyDressButton) {
  const bool bikeOwned = garage::SelectedOwned(ctx);
  const bool owned = bikeOwned && haveDress(ctx, dressId);
  // owned already includes bikeOwned, so the two buttons can never show together.
  if (playButton) playButton->SetActive(bikeOwned && owned);
  if (buyDressButton) buyDressButton->SetActive(bikeOwned && !owned);
}

void DressShop::TouchBuyDress(const Ref<HomeContext>& ctx, int dressId, GameObject* playButton,
                              GameObject* buyDressButton) {
  GarageStore* store = garage::Store(ctx);
  if (!store || !garage::SelectedOwned(ctx)) return;
  const Choice c = ChoiceOf(ctx);
  // An item already owned skips payment but still sends the notification, so nothing is charged
  // twice.
  if (!haveDress(ctx, dressId)) {
    // The position goes in as the subtype because a decal is owned per position; colours pass 0.
    const int subType = c.type == BikeDressType::DECAL ? Code(c.pos) : 0;
    const PurchaseResult paid = store->UnlockDress(c.bike, c.type, dressId, subType, PRICE, Note(c.type, c.pos, dressId));
    // Any other result counts as delivered and goes on to the notification.
    if (paid == PurchaseResult::NotEnough || paid == PurchaseResult::Failed) {
      garage::Message(ctx, "Gem Not Enough");
      return;
    }
  }
  GenericDictionary param;
  param.Add("type", Code(c.type));
  // DecalItem ignores a notification without "type_2", so a decal purchase must carry it.
  if (c.type == BikeDressType::DECAL) param.Add("type_2", Code(c.pos));
  param.Add("id", dressId);
  NotificationCenter::getInstance()->Notify(NotificationCenter::BIKE_UNLOCK_DRESS, &param);
  // Comes after the purchase so that the store already reports the item as owned and buy gives way
  // to play.
  RefreshBuyDressButtons(ctx, dressId, playButton, buyDressButton);
}

}  // namespace vq
