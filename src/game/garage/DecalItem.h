// One decal choice of a position: its icon ("UI/Modify/decals/decal_" + id; none for "no decal"), the
// lock while the bike does not own it, the marker while it is shown. Pressing it shows the decal on
// the display bike and, when owned, puts it on the bike at once.
#pragma once
#include "game/config/GameTypes.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"

namespace vq {

class GenericDictionary;
class Image;

class DecalItem : public Component {
 public:
  BikeDecalPosType decalType = BikeDecalPosType::NULL_POS;
  int decalId = 0;
  bool isSelected = false;
  Ref<Image> icon;
  Ref<GameObject> selectedImage;
  Ref<GameObject> lockNode;

  void Init(BikeDecalPosType pos, int id);
  void Refresh();
  /// Marks itself when id is its own and then tells the menu which decal is chosen.
  void TakeChoice(int id);
  void OnClick();
  void OnChooseDressItem(GenericDictionary* param);
  void OnUnlockDress(GenericDictionary* param);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int SelectedBike() const;
  Ref<HomeContext> ctx_;
};

}  // namespace vq
