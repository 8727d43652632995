/*
 * Works as a queue feeding RoadSpawner's pool: AddRoad appends the new segment, tests the front
 * one against the bike's z and hands it back under its prefabIdx once passed.
 */
#include "game/race/world/RoadManager.h"

#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/world/RoadSegment.h"
#include "game/race/world/RoadSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vq {

void RoadManager::Awake() {
  race_ = RaceContext::Of(this);
  if (RaceContext* race = race_.get()) SceneContext::Claim(race->roadManager, this);
}

void RoadManager::AddRoad(GameObject* road) {
  roadObjs.push_back(road);
  if (roadObjs.size() < 3) return;
  GameObject* oldest = roadObjs.front().get();
  if (!oldest) {
    roadObjs.pop_front();
    return;
  }
  // Without a bike there is nothing to have passed the segment.
  RaceContext* race = race_.get();
  BikeControl* bike = race ? race->bike.get() : nullptr;
  if (!bike) return;
  auto* seg = oldest->GetComponent<RoadSegment>();
  if (!seg) return;
  const float passed = bike->transform()->position().z - oldest->transform()->position().z;
  // A segment 100 long that starts at z 200 stays while the bike is at 300 and goes at 301,
  // provided two newer ones follow it.
  if (passed <= seg->GetLen()) return;
  roadObjs.pop_front();
  oldest->SetActive(false);
  if (RoadSpawner* spawner = roadSpawner.get()) spawner->AddToPool(oldest, seg->prefabIdx);
}

}  // namespace vq
