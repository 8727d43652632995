// Floating "+points" labels for near misses: a ring of ten copies of the template label that rise and
// fade; a miss on the left shows left of centre, on the right right of it.
#pragma once
#include <vector>

#include "game/race/hud/ScoreLabelRing.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace vq {

class Text;
class RaceContext;

class DynamicScoreDisplayer : public Component {
 public:
  Ref<Text> scoreText;  // the template: the first label child when not set
  std::vector<Ref<Text>> scoreTexts;
  Vector2 defPos;
  float lifeTime = 1;

  void DisplayScore(int score, float offset);
  const ScoreLabelRing& ring() const { return ring_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnNearMiss(int score, int side);
  void Apply();
  ScoreLabelRing ring_;
  Ref<RaceContext> race_;
  bool made_ = false;
};

}  // namespace vq
