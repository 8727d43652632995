/*
 * Passes each request on to the game's data records and keeps no state of its own. Balances come
 * from the player record, bikes and their levels from the bike record; what a bike owns and what
 * it wears are two separate records. Purchases go through DataPurchase instead of changing those
 * records here.
 */
#include "game/garage/GarageServices.h"

#include "game/data/DataBikeDress.h"
#include "game/data/DataBikeDressUse.h"
#include "game/data/DataBikes.h"
#include "game/data/DataPlayer.h"

namespace vq {

int64_t LiveGarageStore::coins() const { return DataPlayer::getInstance()->getNumCoin(); }
int64_t LiveGarageStore::gems() const { return DataPlayer::getInstance()->getNumGem(); }
bool LiveGarageStore::hasBike(int bikeId) const { return DataBikes::getInstance()->hasBike(bikeId); }
int LiveGarageStore::getUpgradeLevel(int bikeId, BikeUpgradeType type) const {
  return DataBikes::getInstance()->getUpgradeLevel(bikeId, type);
}
bool LiveGarageStore::HasDress(int bikeId, BikeDressType type, int dressId) const {
  return DataBikeDress::getInstance()->HasDress(bikeId, type, dressId);
}
bool LiveGarageStore::HasDecal(int bikeId, BikeDecalPosType pos, int decalId) const {
  return DataBikeDress::getInstance()->HasDecal(bikeId, pos, decalId);
}
int LiveGarageStore::getDress(int bikeId, BikeDressType type) const {
  return DataBikeDressUse::getInstance()->getDress(bikeId, type);
}
int LiveGarageStore::getDecal(int bikeId, BikeDecalPosType pos) const {
  return DataBikeDressUse::getInstance()->getDecal(bikeId, pos);
}
void LiveGarageStore::Use(int bikeId, BikeDressType type, int dressId) {
  DataBikeDressUse::getInstance()->Use(bikeId, type, dressId);
}
// Ownership is not checked at this point; DecalItem asks HasDecal before it calls this.
void LiveGarageStore::UseDecal(int bikeId, BikeDecalPosType pos, int decalId) {
  DataBikeDressUse::getInstance()->UseDecal(bikeId, pos, decalId);
}
// Whether the purchase went through is told by the result, so callers must look at it before
// showing the bike as bought.
PurchaseResult LiveGarageStore::UnlockBike(int bikeId, int price) { return DataPurchase::UnlockBike(bikeId, price); }
PurchaseResult LiveGarageStore::UpgradeBike(int bikeId, BikeUpgradeType type, int price) {
  return DataPurchase::UpgradeBike(bikeId, type, price);
}
// subType holds the decal position's code, or 0 for colours, and note is the text for the ledger.
PurchaseResult LiveGarageStore::UnlockDress(int bikeId, BikeDressType type, int dressId, int subType, int gems,
                                            const std::string& note) {
  return DataPurchase::UnlockDress(bikeId, type, dressId, subType, gems, note);
}

}  // namespace vq
