// One colour swatch: the colour as the bike's template gives it, the lock while the bike does not own
// it, the marker while it is the one shown. Pressing it shows the colour on the display bike and, when
// owned, puts it on the bike at once.
#pragma once
#include "game/config/GameTypes.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"

namespace vq {

class GenericDictionary;
class Image;

class PaintItem : public Component {
 public:
  BikeDressType decorType = BikeDressType::COLOR;
  int colorId = 1;
  bool isSelected = false;
  Ref<Image> colorImage;
  Ref<GameObject> selectedImage;
  Ref<GameObject> lockNode;

  void Init(BikeDressType type, int id);
  void Refresh();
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
