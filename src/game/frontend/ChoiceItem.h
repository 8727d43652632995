// What the four race-choice items share: a lock badge showing the player level that opens the item
// (with its "play" animation on a tap while locked), the selected state and its 1.05 scale, and the
// home context they find when they wake.
#pragma once
#include <string>

#include "game/config/GameTypes.h"
#include "platform/core/Component.h"

namespace vq {

class Text;
class Graphic;
class HomeContext;
class GenericDictionary;

class ChoiceItem : public Component {
 public:
  static constexpr float SELECTED_SCALE = 1.05f;

  // Set in the scene.
  Ref<GameObject> lockNode;
  Ref<Text> lockLevelTxt;
  /// Dims the card under its badge while it is locked, so a locked card reads as locked at a glance.
  Ref<GameObject> lockShade;
  /// What grows when selected: this object unless set (a direction item's card sits in its row).
  Ref<Transform> body;

  bool locked = false;
  bool selected = false;

  void Awake() override;

 protected:
  /// Sets locked from the limit, shows the badge with its text, and scales the item by selection.
  void ShowLock(int levelLimit, const std::string& badgePrefix);
  /// The badge's "play" animation (a tap on a locked item).
  void PlayLockAnimation();
  void PlayButton() const;
  int playerLevel() const;
  /// The "mode" or "scene" member of an event's bag (0 when absent).
  static int BagInt(GenericDictionary* bag, const char* key);
  static void Send(const char* eventName, const char* key, int value);

  Ref<HomeContext> ctx_;
};

/// One race mode in the mode row.
class SelectSingleModeItem : public ChoiceItem {
 public:
  SinglePlayMode singleMode = SinglePlayMode::ENDLESS;
  Ref<Graphic> footer;

  void OnClick();
  void Refresh();
  void OnEnable() override;
  void OnDisable() override;
  void OnModeSelect(GenericDictionary* bag);
};

/// One traffic direction; hidden with its row (`root`) while free ride is chosen.
class WayItem : public ChoiceItem {
 public:
  WayDireMode wayMode = WayDireMode::ONE;
  Ref<GameObject> root;
  Ref<Graphic> icon;
  Ref<GameObject> selectedMark;

  void OnClick();
  void Refresh();
  void OnEnable() override;
  void OnDisable() override;
  void OnWaySelect(GenericDictionary* bag);
  void OnModeSelect(GenericDictionary* bag);
};

/// One scenery in the scenery row.
class SingleSceneSelectItem : public ChoiceItem {
 public:
  PlaySceneType singleScene = PlaySceneType::Forest;
  Ref<Graphic> footer;

  void OnClick();
  void Refresh();
  void OnEnable() override;
  void OnDisable() override;
  void OnSceneSelect(GenericDictionary* bag);
};

/// One weather; its lock depends on the stored scenery.
class WeatherItem : public ChoiceItem {
 public:
  WeatherMode weatherMode = WeatherMode::NOON;
  Ref<GameObject> selectedMark;

  void OnClick();
  void Refresh();
  void OnEnable() override;
  void OnDisable() override;
  void OnWeatherSelect(GenericDictionary* bag);
  void OnSceneSelect(GenericDictionary* bag);
};

}  // namespace vq
