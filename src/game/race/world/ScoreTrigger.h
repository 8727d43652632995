// A trigger zone that awards points once when the bike passes through it at 70 km/h or more.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class GameManager;

class ScoreTrigger : public Component {
 public:
  using onNearMiss = std::function<void(int score, int side)>;
  /// Listeners of every trigger's pass-by award (side: Left 0, Right 1).
  static std::vector<onNearMiss> OnNearMiss;

  int awardedScore = 100;
  float scoreSpeed = 70;
  bool entered = false;
  int scoreTemp = 0;
  Ref<GameManager> manager;

  /// The award for passing at speed km/h: 100 up to 149, 150 from 150, 200 from 200...
  int ScoreFor(float speed) const;

  /// A trigger on a reused road segment scores again.
  void OnEnable() override { entered = false; }
  void Start() override;
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace vq
