// One attribute row of the garage's upgrades: the level, a bar for the value now and one for the value
// at the last level (both approach their targets smoothly), and the upgrade button with its price,
// shown while the level is below 10 and coloured as usable only for an owned bike.
#pragma once
#include "game/config/BikeConfig.h"
#include "game/config/GameTypes.h"
#include "game/frontend/HomeContext.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace vq {

class GenericDictionary;
class Image;
class Text;

class UpgradeProgressItem : public Component {
 public:
  /// Rate at which a bar's fill closes on its target, per second.
  static constexpr float BAR_RATE = 20.0f;

  struct SceneRefs {
    BikeUpgradeType upgradeType = BikeUpgradeType::ACCELERATOIN;
    Ref<Text> levelText;
    Ref<Image> curProgress;
    Ref<Image> maxProgress;
    Ref<GameObject> upgradeBtn;
    /// The button's face, coloured enableColor for an owned bike and disableColor for a locked one.
    Ref<Image> upgradeBtnImage;
    /// The upgrade's price on the button, when the template shows it.
    Ref<Text> priceText;
    Color enableColor = Color::Hex(0x22C55E);
    Color disableColor = Color::Hex(0x64748B);
  };
  SceneRefs sceneRefs;

  int bikeId = -1;
  BikeConfig bikeConfig;
  float curFill = 0;
  float maxFill = 0;

  void InitBike(int id);
  void Refresh();
  /// The coin price of the next level at the current level.
  int calPrice() const;
  void TouchUpgrade();
  void ConfirmUpgrade();
  int level() const;

  void OnBikeSelect(GenericDictionary* param);
  void OnBikeUpgrade(GenericDictionary*) { Refresh(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// One frame of a bar closing on its target.
  static float Approach(float fill, float target, float dt);

 private:
  bool Owned() const;
  Ref<HomeContext> ctx_;
};

}  // namespace vq
