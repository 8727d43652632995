// The garage's purchases. The payment, its ledger row and what it buys (a bike, an upgrade level, a
// customisation item) are written in one transaction, so a crash or a refused write between them can
// never take the coins or gems and give nothing, nor give something unpaid. Memory, the balance events
// and the achievements follow only once the transaction is committed.
#pragma once
#include <string>

#include "game/config/GameTypes.h"

namespace vq {

enum class PurchaseResult {
  Done,
  /// The balance is below the price: nothing written.
  NotEnough,
  /// Already owned (or nothing the stores know to buy): nothing paid.
  Owned,
  /// The database refused a write: everything rolled back, nothing changed.
  Failed,
};

class DataPurchase {
 public:
  /// Pays price coins (BIKE_UNLOCK, empty note) and owns the bike.
  static PurchaseResult UnlockBike(int bikeId, int price);
  /// Pays price coins (BIKE_UPGRADE, note "type_" + the type's name + "_lvl_" + the level before) and
  /// raises the attribute one level.
  static PurchaseResult UpgradeBike(int bikeId, BikeUpgradeType type, int price);
  /// Pays gems under the ledger kind of the customisation kind (COLOR_UNLOCK, WHEEL_UNLOCK, DECAL_UNLOCK)
  /// with the given note, and owns the item; subType is the decal position for DECAL, else 0.
  static PurchaseResult UnlockDress(int bikeId, BikeDressType type, int dressId, int subType, int gems,
                                    const std::string& note);

  /// The ledger note of an upgrade bought at level: "type_MAX_SPEED_lvl_3".
  static std::string UpgradeNote(BikeUpgradeType type, int level);
};

}  // namespace vq
