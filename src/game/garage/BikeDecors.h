// Which kind of restyling the garage shows (body colour, wheel colour, decals, or none): the tabs open
// and close a kind, opening the garage opens the colours of an owned bike, choosing a bike the player
// does not own closes the view, and closing the garage puts back what the display bike wears.
#pragma once
#include "game/config/GameTypes.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"

namespace vq {

class BikeSelect;
class GenericDictionary;

class BikeDecors : public Component {
 public:
  BikeDressType selectedDecorType = BikeDressType::NONE;
  /// The panel holding the item lists.
  Ref<GameObject> decorsNode;
  Ref<BikeSelect> bikeSelect;

  BikeDressType SelectedDecorType() const { return selectedDecorType; }
  /// A tab: opens its kind, or closes it when it is the open one.
  void ClickDecorTab(BikeDressType kind);
  /// Opens kind (NONE closes) and tells the views.
  void SelectDecor(BikeDressType kind);

  void OnBikeSelect(GenericDictionary* param);
  void OnGarageOpen(GenericDictionary* param);
  /// Leaving the garage takes any preview off the display bike: it shows what it wears again.
  void OnGarageClose(GenericDictionary* param);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool SelectedOwned() const;
  void CheckDecals();
  Ref<HomeContext> ctx_;
};

/// Whether the bike on display offers decal positions.
bool DisplayBikeHasDecals(const BikeSelect* select);

}  // namespace vq
