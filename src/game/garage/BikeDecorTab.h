// One tab of the restyling view (body colour, wheel colour or decals): marked while its kind is open;
// the decal tab hides itself for a bike without decal positions. Pressing it opens or closes its kind.
#pragma once
#include "game/config/GameTypes.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"

namespace vq {

class GenericDictionary;
class Text;

class BikeDecorTab : public Component {
 public:
  BikeDressType decorType = BikeDressType::COLOR;
  Ref<GameObject> selected;
  Ref<Text> title;
  bool isSelected = false;

  void OnClick();
  void OnChooseDecor(GenericDictionary* param);
  void OnBikeSelect(GenericDictionary* param);

  // Listens from the moment it wakes, so a tab shown together with the first opening of a kind
  // already hears it.
  void Awake() override;
  void OnDestroy() override;

 private:
  void Mark(bool on);
  Ref<HomeContext> ctx_;
};

/// The bar of tabs: follows the open kind and hides itself when the same kind is announced twice (as
/// when one locked bike follows another). It shows again with the next kind, and whenever an owned bike
/// is chosen, so an owned bike can always be restyled.
class BikeDecorTabs : public Component {
 public:
  BikeDressType selectedDecorType = BikeDressType::NONE;

  void OnChooseDecor(GenericDictionary* param);
  void OnBikeSelect(GenericDictionary* param);
  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<HomeContext> ctx_;
};

}  // namespace vq
