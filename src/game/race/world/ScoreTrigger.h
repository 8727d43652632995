// A trigger zone that awards points once when the bike passes through it at 70 km/h or more.
#pragma once
#include "game/common/Multicast.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class GameManager;
class RaceContext;

class ScoreTrigger : public Component {
 public:
  /// Listeners of this trigger's pass-by award (score, side: Left 0, Right 1).
  Multicast<int, int> OnNearMiss;

  int awardedScore = 100;
  float scoreSpeed = 70;
  bool entered = false;
  int scoreTemp = 0;
  Ref<GameManager> manager;

  /// The award for passing at speed km/h: 100 up to 149, 150 from 150, 200 from 200...
  int ScoreFor(float speed) const;

  /// A trigger on a reused road segment scores again.
  void OnEnable() override { entered = false; }
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider* other) override;

 private:
  Ref<RaceContext> race_;
};

}  // namespace vq
