// One entry of the garage's bike list: the bike's picture ("UI/Bikes/" + id), the lock while the
// player does not own it and the marker while it is the chosen one. Pressing it chooses its bike.
#pragma once
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"

namespace vq {

class BikeSelect;
class GenericDictionary;
class Image;
class Text;

class BikeListItem : public Component {
 public:
  struct SceneRefs {
    Ref<Image> image;
    Ref<GameObject> lockIcon;
    /// The marker of the chosen entry.
    Ref<GameObject> selected;
    /// The bike's name under its picture, when the template has one.
    Ref<Text> nameText;
  };
  SceneRefs sceneRefs;

  int bikeId = 0;
  bool isSelected = false;
  Ref<BikeSelect> bikeSelect;

  void InitWithId(int id);
  void Refresh();
  void OnClick();
  void OnBikeEvent(GenericDictionary*) { Refresh(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<HomeContext> ctx_;
};

}  // namespace vq
