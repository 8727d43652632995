#include "game/race/world/RoadManager.h"

#include "game/race/GameManager.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/world/RoadSegment.h"
#include "game/race/world/RoadSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vq {

void RoadManager::AddRoad(GameObject* road) {
  roadObjs.push_back(road);
  if (roadObjs.size() < 3) return;
  GameObject* oldest = roadObjs.front().get();
  if (!oldest) {
    roadObjs.pop_front();
    return;
  }
  // Without a bike there is nothing to have passed the segment.
  GameManager* gm = GameManager::instance;
  BikeControl* bike = gm ? gm->bikeCtlr.get() : nullptr;
  if (!bike) return;
  auto* seg = oldest->GetComponent<RoadSegment>();
  if (!seg) return;
  const float passed = bike->transform()->position().z - oldest->transform()->position().z;
  if (passed <= seg->GetLen()) return;
  roadObjs.pop_front();
  oldest->SetActive(false);
  if (RoadSpawner* spawner = roadSpawner.get()) spawner->AddToPool(oldest, seg->prefabIdx);
}

}  // namespace vq
