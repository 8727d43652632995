/*
 * Sells bikes, bike upgrades and dress items so that payment and goods are stored together or not
 * at all. Each purchase first checks the stores' current state, then hands Commit two callbacks:
 * one pays through DataPlayer and writes the item, the other brings the item's store in memory up
 * to date. The second runs only after the commit, so a failed purchase leaves memory as it was.
 */
#include "game/data/DataPurchase.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "game/data/DataBikeDress.h"
#include "game/data/DataBikes.h"
#include "game/data/DataBooking.h"
#include "game/data/DataPlayer.h"
#include "game/data/detail/Connection.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

/// Runs write (which pays and stores what is bought) in one transaction; after the commit the balance
/// and apply() reach memory. write answers the new balance, or none when it could not be paid.
template <class Write, class Apply>
PurchaseResult Commit(const char* what, MoneyType money, Write&& write, Apply&& apply) {
  // Declared outside the try because the steps after the commit still need it.
  std::optional<int64_t> balance;
  try {
    // The write lock first: the balances are then read from the file as they stand.
    SQLite::Transaction tx(data::Connection(), SQLite::TransactionBehavior::IMMEDIATE);
    balance = write();
    // Returning destroys tx uncommitted, which rolls it back. A balance that would leave the
    // 64-bit range also ends here, since WriteBalanceChange answers none for both.
    if (!balance) return PurchaseResult::NotEnough;
    Log::info("DataPurchase.{} paid, committing", what);
    tx.commit();
  } catch (const std::exception& e) {
    Log::error("DataPurchase.{} failed, nothing paid or changed: {}", what, e.what());
    return PurchaseResult::Failed;
  }
  Log::info("DataPurchase.{} stored, balance {}", what, *balance);
  // The balance notification is raised before apply() updates the store of the bought item.
  DataPlayer::getInstance()->ApplyBalanceChange(money, *balance);
  apply();
  return PurchaseResult::Done;
}

}  // namespace

std::string DataPurchase::UpgradeNote(BikeUpgradeType type, int level) {
  return "type_" + EnumName(type) + "_lvl_" + std::to_string(level);
}

PurchaseResult DataPurchase::UnlockBike(int bikeId, int price) {
  DataBikes* bikes = DataBikes::getInstance();
  // Checked before the transaction, so a bike already owned costs nothing.
  if (bikes->hasBike(bikeId)) return PurchaseResult::Owned;
  return Commit(
      "UnlockBike", MoneyType::COIN,
      [&]() -> std::optional<int64_t> {
        auto balance = DataPlayer::getInstance()->WriteBalanceChange(MoneyType::COIN, -static_cast<int64_t>(price),
                                                                      BookingEventType::BIKE_UNLOCK, "");
        // The unlock is written only once the coins are booked. If it throws, Commit rolls the
        // payment back as well.
        if (balance) bikes->WriteUnlock(bikeId);
        return balance;
      },
      [&] { bikes->ApplyUnlock(bikeId); });
}

PurchaseResult DataPurchase::UpgradeBike(int bikeId, BikeUpgradeType type, int price) {
  DataBikes* bikes = DataBikes::getInstance();
  const int before = bikes->getUpgradeLevel(bikeId, type);
  if (before <= 0) return PurchaseResult::Failed;  // not a bike with upgrade levels: logged by the store
  // Set by the first callback and read by the second, so memory receives exactly the level that
  // was stored.
  int after = before;
  return Commit(
      "UpgradeBike", MoneyType::COIN,
      [&]() -> std::optional<int64_t> {
        // The note holds the level before the upgrade: one bought at level 3 ends in "_lvl_3".
        auto balance = DataPlayer::getInstance()->WriteBalanceChange(
            MoneyType::COIN, -static_cast<int64_t>(price), BookingEventType::BIKE_UPGRADE, UpgradeNote(type, before));
        if (balance) after = bikes->WriteUpgrade(bikeId, type);
        return balance;
      },
      [&] { bikes->ApplyUpgrade(bikeId, type, after); });
}

PurchaseResult DataPurchase::UnlockDress(int bikeId, BikeDressType type, int dressId, int subType, int gems,
                                         const std::string& note) {
  DataBikeDress* dress = DataBikeDress::getInstance();
  // Decals are looked up by position as well as id, so owning one at a position does not answer
  // for another position. Other types ignore subType.
  const bool owned = type == BikeDressType::DECAL
                         ? dress->HasDecal(bikeId, static_cast<BikeDecalPosType>(subType), dressId)
                         : dress->HasDress(bikeId, type, dressId);
  // A bike without a dress item also ends here, before anything is charged.
  if (owned || !dress->getItem(bikeId)) return PurchaseResult::Owned;
  // The write and the memory update must get the same value: the position for a decal, 0 for every
  // other type.
  const int row = type == BikeDressType::DECAL ? subType : 0;
  return Commit(
      "UnlockDress", MoneyType::GEM,
      [&]() -> std::optional<int64_t> {
        auto balance = DataPlayer::getInstance()->WriteBalanceChange(MoneyType::GEM, -static_cast<int64_t>(gems),
                                                                      DataBooking::ToEventType(type), note);
        if (balance) dress->WriteUnlock(bikeId, type, dressId, row);
        return balance;
      },
      [&] { dress->ApplyUnlock(bikeId, type, dressId, row); });
}

}  // namespace vq
