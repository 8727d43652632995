// What the garage's parts ask of the stores: ownership, upgrade levels, balances, what each bike owns
// and wears, and the purchases that pay and deliver together. The home scene's context holds it; the
// game's own comes from UseGameServices, a test may give a fake.
#pragma once
#include <cstdint>
#include <string>

#include "game/config/GameTypes.h"
#include "game/data/DataPurchase.h"

namespace vq {

class GarageStore {
 public:
  virtual ~GarageStore() = default;
  virtual int64_t coins() const = 0;
  virtual int64_t gems() const = 0;
  virtual bool hasBike(int bikeId) const = 0;
  virtual int getUpgradeLevel(int bikeId, BikeUpgradeType type) const = 0;
  virtual bool HasDress(int bikeId, BikeDressType type, int dressId) const = 0;
  virtual bool HasDecal(int bikeId, BikeDecalPosType pos, int decalId) const = 0;
  /// The item in use (1 when none is stored), the decal in use (0 for none).
  virtual int getDress(int bikeId, BikeDressType type) const = 0;
  virtual int getDecal(int bikeId, BikeDecalPosType pos) const = 0;
  virtual void Use(int bikeId, BikeDressType type, int dressId) = 0;
  virtual void UseDecal(int bikeId, BikeDecalPosType pos, int decalId) = 0;
  virtual PurchaseResult UnlockBike(int bikeId, int price) = 0;
  virtual PurchaseResult UpgradeBike(int bikeId, BikeUpgradeType type, int price) = 0;
  virtual PurchaseResult UnlockDress(int bikeId, BikeDressType type, int dressId, int subType, int gems,
                                     const std::string& note) = 0;
};

/// The stores as the running game keeps them.
class LiveGarageStore : public GarageStore {
 public:
  int64_t coins() const override;
  int64_t gems() const override;
  bool hasBike(int bikeId) const override;
  int getUpgradeLevel(int bikeId, BikeUpgradeType type) const override;
  bool HasDress(int bikeId, BikeDressType type, int dressId) const override;
  bool HasDecal(int bikeId, BikeDecalPosType pos, int decalId) const override;
  int getDress(int bikeId, BikeDressType type) const override;
  int getDecal(int bikeId, BikeDecalPosType pos) const override;
  void Use(int bikeId, BikeDressType type, int dressId) override;
  void UseDecal(int bikeId, BikeDecalPosType pos, int decalId) override;
  PurchaseResult UnlockBike(int bikeId, int price) override;
  PurchaseResult UpgradeBike(int bikeId, BikeUpgradeType type, int price) override;
  PurchaseResult UnlockDress(int bikeId, BikeDressType type, int dressId, int subType, int gems,
                             const std::string& note) override;
};

}  // namespace vq
