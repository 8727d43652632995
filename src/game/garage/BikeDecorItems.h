// The swatch list of one colour kind (body colour or wheel colour) for the bike on display: one swatch
// per colour its template offers; shown while its kind is open, where it marks the colour in use.
#pragma once
#include "game/config/GameTypes.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace vq {

class BikeSelect;
class GenericDictionary;
class Image;

class BikeDecorItems : public Component {
 public:
  /// COLOR or WHEEL_COLOR.
  BikeDressType decorType = BikeDressType::COLOR;
  /// What is shown while the kind is open, the swatches' container and the swatch template (carries a
  /// PaintItem).
  Ref<GameObject> root;
  Ref<Transform> content;
  Prefab itemPrefab;
  /// The list's own picture, lit while its kind is open (optional).
  Ref<Image> image;
  Ref<BikeSelect> bikeSelect;
  int currentBikeId = -1;

  void Rebuild();
  /// When this list's kind is the open one, tells the swatches which colour the bike wears.
  void MarkItemInUse();
  void OnBikeSelect(GenericDictionary* param);
  void OnChooseDecor(GenericDictionary* param);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<HomeContext> ctx_;
};

/// Deactivates and destroys every child of parent, so the old entries hear nothing more this frame.
void ClearChildren(Transform* parent);

}  // namespace vq
