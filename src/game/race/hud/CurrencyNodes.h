// Small counters used on the race screen, the result panel and the home scene: the coin and gem
// balances, the player level, the experience bar and an endless "busy" stripe.
#pragma once
#include "game/race/hud/ExpBarModel.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class Text;
class Image;
class GenericDictionary;
class RectTransform;

class CoinNode : public Component {
 public:
  Ref<Text> label;  // this object's label when not set
  void Refresh();
  void TouchButton();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCoinChange(GenericDictionary*);
};

class GemNode : public Component {
 public:
  Ref<Text> label;
  void Refresh();
  void TouchButton();
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnGemChange(GenericDictionary*);
};

class PlayerLevelNode : public Component {
 public:
  Ref<Text> label;
  void Broadcast_LevelUp();
  void Start() override;

 private:
  void Write();
};

class ExpBar : public Component {
 public:
  Ref<Image> fillImage;
  Ref<Text> progText;
  Ref<GameObject> levelNode;  // holds a PlayerLevelNode
  /// Takes the player's experience and level as the new target; the bar then moves towards it.
  void AddExp();
  /// Starts the bar at this experience and level instead of the player's when it starts (the result
  /// panel starts where the player stood before the race paid out, so the gain and level-up show).
  void Begin(int64_t exp, int level);
  const ExpBarModel& model() const { return model_; }
  /// Where level L ends and L + 1 begins: the catalogue gives the last experience that still counts
  /// as L, one below.
  static int64_t LevelEnd(int level);
  void Start() override;
  void Update() override;

 private:
  void Show();
  ExpBarModel model_;
  bool begun_ = false;
};

class RunningBar : public Component {
 public:
  Ref<RectTransform> bar;
  float speed = 0.2f;
  float barLength = 0;
  void Start() override;
  void Update() override;
};

}  // namespace vq
