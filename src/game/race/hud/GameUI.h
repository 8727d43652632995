// The race screen: speed, gear and tachometer, nitro charge and button, score, distance or goal
// progress, the near-miss combo and the wrong-way warning. It reads the race each frame and changes none
// of it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class BikeControl;
class PlayerController;
class Text;
class Image;
class Button;
class RectTransform;
class ButtonSlideAnimation;
class GameObject;
class RaceContext;

class GameUI : public Component {
 public:
  // The bike and its rider; set by the race scene when the bike is made.

  Ref<BikeControl> bikeScript;
  Ref<PlayerController> player;
  float totalDistance = -1;

  // Set in the scene.
  Ref<Text> totalScoreText;
  Ref<GameObject> distanceNode;
  Ref<GameObject> distanceProgressNode;
  Ref<Image> distanceProgressImg;
  Ref<Text> distanceText;
  Ref<Text> targetDistanceCur;
  Ref<Text> targetDistance;
  Ref<Text> speedText;
  Ref<Text> GearText;
  Ref<RectTransform> tachometerNeedle;
  Ref<RectTransform> barShiftGUI;
  Ref<GameObject> nitroEnergyBar;
  Ref<Button> nitroButton;
  Ref<ButtonSlideAnimation> comboNode;
  Ref<Image> comboCdProgress;
  Ref<Text> comboNum;
  Ref<ButtonSlideAnimation> wrongWayNode;
  Ref<Text> wrongWayTime;

  /// The race this screen shows (null outside a race scene).
  RaceContext* race() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowBike();
  void ShowNitro(float powerShift, bool inUse);
  void OnNearMiss(int score, int side);
  Ref<RaceContext> race_;
  bool comboShown_ = false, wrongWayShown_ = false, subscribed_ = false;
};

/// Shows or hides a slide-in panel only when its state changes.
void SlidePanel(ButtonSlideAnimation* panel, bool show, bool& shown);

}  // namespace vq
