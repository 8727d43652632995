// The home menu's side of restyling: which of its buttons shows for the chosen colour or decal (play
// for an owned item, buy for one to buy, neither for a bike not owned) and buying the chosen item for
// 30 gems. Payment and the item are stored together; too few gems (or a refused write) show "Gem Not
// Enough" and change nothing.
#pragma once
#include <string>

#include "game/config/GameTypes.h"
#include "platform/core/Object.h"

namespace vq {

class GameObject;
class GarageContext;

class DressShop {
 public:
  static constexpr int PRICE = 30;

  /// The colour, wheel colour or decal last chosen.
  int currentDressId = 0;
  Ref<GameObject> playButton;
  Ref<GameObject> buyDressButton;

  /// Whether the selected bike owns item currentDressId of the open kind (at the shown decal page).
  bool haveDress(const GarageContext& ctx) const;
  void RefreshBuyDressButtons(const GarageContext& ctx, int dressId);
  void TouchBuyDress(GarageContext& ctx);

  /// The ledger note: "HEAD_12" for a decal, "12" for a colour or wheel colour.
  static std::string Note(BikeDressType type, BikeDecalPosType pos, int id);
};

}  // namespace vq
