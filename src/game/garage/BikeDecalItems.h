// The decal list of one decal position: "no decal" first, then one item per decal material the
// position offers on the bike on display; it marks the decal in use when shown and when hidden, so
// leaving a page brings the stored decal back onto the display bike.
#pragma once
#include <vector>

#include "game/config/GameTypes.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace vq {

class BikeSelect;
class DecalItem;

class BikeDecalItems : public Component {
 public:
  BikeDecalPosType decalType = BikeDecalPosType::NULL_POS;
  /// The page's index among the positions; -1 until set.
  int groupIdx = -1;
  Ref<Transform> content;
  /// The template of an item (carries a DecalItem).
  Prefab itemPrefab;
  std::vector<Ref<DecalItem>> items;
  Ref<BikeSelect> bikeSelect;
  int currentBikeId = -1;

  void Init(BikeDecalPosType pos, int idx);
  void Rebuild();
  void MarkItemInUse();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  DecalItem* AddItem(int decalId);
  Ref<HomeContext> ctx_;
};

}  // namespace vq
