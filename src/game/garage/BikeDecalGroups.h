// The decal view: one page per decal position of the bike on display, one shown at a time, opened on
// the page the preference "bike_decal_idx" names; the page buttons step through the positions.
#pragma once
#include <vector>

#include "game/config/GameTypes.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace vq {

class BikeDecalItems;
class BikeSelect;
class GenericDictionary;
class Text;

class BikeDecalGroups : public Component {
 public:
  static constexpr const char* DECAL_IDX_KEY = "bike_decal_idx";

  /// The position of the page shown.
  BikeDecalPosType decalPosType = BikeDecalPosType::NULL_POS;
  Ref<GameObject> root;
  Ref<Text> title;
  /// The template of a page (carries a BikeDecalItems); its rectangle is the page's.
  Prefab groupPrefab;
  int groupIdx = 0;
  std::vector<Ref<BikeDecalItems>> groups;
  Ref<BikeSelect> bikeSelect;
  int currentBikeId = -1;

  BikeDecalPosType DecalPosType() const { return decalPosType; }
  void NextGroup();
  void PrevGroup();
  void Refresh();
  void ShowGroup(int idx);
  void OnBikeSelect(GenericDictionary* param);
  void OnChooseDecor(GenericDictionary* param);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int PositionCount() const;
  Ref<HomeContext> ctx_;
};

}  // namespace vq
