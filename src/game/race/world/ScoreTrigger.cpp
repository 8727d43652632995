#include "game/race/world/ScoreTrigger.h"

#include "game/race/GameManager.h"
#include "game/race/bike/BikeControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace vq {

std::vector<ScoreTrigger::onNearMiss> ScoreTrigger::OnNearMiss;

int ScoreTrigger::ScoreFor(float speed) const {
  return awardedScore + ((static_cast<int>(speed) - 100) / 50) * 50;
}

void ScoreTrigger::Start() { manager = GameManager::instance; }

void ScoreTrigger::OnTriggerEnter(Collider* other) {
  if (entered || !other || !other->gameObject()->CompareTag("Player")) return;
  Transform* parent = other->transform()->parent();
  BikeControl* bike = parent ? parent->gameObject()->GetComponent<BikeControl>() : nullptr;
  if (!bike) bike = other->gameObject()->GetComponent<BikeControl>();
  if (!bike || bike->speed < scoreSpeed) return;
  const int score = ScoreFor(bike->speed);
  scoreTemp = score;
  if (GameManager* gm = manager ? manager.get() : GameManager::instance) gm->AddScore(static_cast<float>(score));
  entered = true;
  const int side = transform()->position().x >= other->transform()->position().x ? 1 : 0;
  auto listeners = OnNearMiss;
  for (auto& f : listeners) f(score, side);
}

}  // namespace vq
