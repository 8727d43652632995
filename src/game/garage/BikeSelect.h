// The garage's choice of bike: the bike on the display spot, its price, the buy button and the lock
// while it is not owned, the list of every catalogue bike scrolled to the chosen one, next and
// previous, buying a bike with coins and previewing a colour or decal on the display bike. The chosen
// bike the player owns is remembered in "SelectedBikeId" and is the one raced.
#pragma once
#include <string>

#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace vq {

class GenericDictionary;
class RectTransform;
class Text;

class BikeSelect : public Component {
 public:
  static constexpr const char* SELECTED_BIKE_KEY = "SelectedBikeId";
  /// The width of a list entry; the list scrolls by whole entries.
  static constexpr float ITEM_WIDTH = 205.0f;

  struct SceneRefs {
    /// Place and turn of the display bike.
    Ref<Transform> spawnPoint;
    /// The list's container and its visible area.
    Ref<RectTransform> content;
    Ref<RectTransform> scrollView;
    /// The template of a list entry (carries a BikeListItem).
    Prefab bikeItemPrefab;
    Ref<GameObject> buyButton;
    /// The lock shown over a locked bike.
    Ref<GameObject> lockNode;
    Ref<Text> priceText;
    /// The chosen bike's name, when the scene shows one.
    Ref<Text> nameText;
  };
  SceneRefs sceneRefs;

  /// The bike on display; -1 before the first choice.
  int selectedBike = -1;
  /// Its position in the catalogue's bike list.
  int bikeIdx = 0;
  Ref<GameObject> currentBike;

  int SelectedBikeId() const { return selectedBike; }
  GameObject* CurrentBike() const { return currentBike.get(); }

  /// Shows a bike (bike 1 for an id the catalogue does not know); an owned one becomes the remembered one.
  void SelectBike(int id);
  void NextBike();
  void PrevBike();
  /// The buy button: "Coin not enough", or the confirmation whose yes runs UnlockBike.
  void TouchUnlockBike();
  void UnlockBike();
  void OpenBuyCoinPanel();
  /// Leaving the garage with a locked bike on display shows the remembered one again.
  void EndEditing();
  void OnChooseDressItem(GenericDictionary* param);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void RebuildDisplayBike();
  void ShowOwnership(bool owned);
  void FillList();
  GarageStore* store() const;

  Ref<HomeContext> ctx_;
  int framesShown_ = 0;
};

}  // namespace vq
