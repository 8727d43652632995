/*
 * Turns a fast enough pass by the player's bike into one score and one OnNearMiss call, then stays
 * shut until it is enabled again.
 */
#include "game/race/world/ScoreTrigger.h"

#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace vq {

int ScoreTrigger::ScoreFor(float speed) const {
  // Integer division drops the remainder: 170 gives 70 / 50 = 1 and so 150, and 70 gives -30 / 50
  // = 0 and so 100.
  return awardedScore + ((static_cast<int>(speed) - 100) / 50) * 50;
}

void ScoreTrigger::Awake() { race_ = RaceContext::Of(this); }

void ScoreTrigger::Start() {
  if (RaceContext* race = race_.get()) manager = race->gameManager;
}

void ScoreTrigger::OnTriggerEnter(Collider* other) {
  if (entered || !other || !other->gameObject()->CompareTag("Player")) return;
  Transform* parent = other->transform()->parent();
  BikeControl* bike = parent ? parent->gameObject()->GetComponent<BikeControl>() : nullptr;
  if (!bike) bike = other->gameObject()->GetComponent<BikeControl>();
  // Too slow an entry leaves entered false, so a later, faster one can still score.
  if (!bike || bike->speed < scoreSpeed) return;
  const int score = ScoreFor(bike->speed);
  scoreTemp = score;
  if (GameManager* gm = manager.get()) gm->AddScore(static_cast<float>(score));
  entered = true;
  const int side = transform()->position().x >= other->transform()->position().x ? 1 : 0;
  OnNearMiss.Invoke(score, side);
}

}  // namespace vq
