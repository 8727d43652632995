// The home menu's side of restyling: which of its buttons shows for the chosen colour or decal (play
// for an owned item, buy for one to buy, neither for a bike not owned), and buying the chosen item for
// 30 gems. Payment and the item are stored together; too few gems (or a refused write) show "Gem Not
// Enough" and change nothing.
#pragma once
#include <string>

#include "game/config/GameTypes.h"
#include "platform/core/Object.h"

namespace vq {

class GameObject;
class HomeContext;

struct DressShop {
  static constexpr int PRICE = 30;

  /// Whether the selected bike owns item dressId of the open kind (at the shown decal page).
  static bool haveDress(const Ref<HomeContext>& ctx, int dressId);
  static void RefreshBuyDressButtons(const Ref<HomeContext>& ctx, int dressId, GameObject* playButton,
                                     GameObject* buyDressButton);
  static void TouchBuyDress(const Ref<HomeContext>& ctx, int dressId, GameObject* playButton, GameObject* buyDressButton);

  /// The ledger note: "HEAD_12" for a decal, "12" for a colour or wheel colour.
  static std::string Note(BikeDressType type, BikeDecalPosType pos, int id);
};

}  // namespace vq
