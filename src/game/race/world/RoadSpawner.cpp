#include "game/race/world/RoadSpawner.h"

#include <charconv>

#include "game/race/world/RoadSegment.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/services/Log.h"

namespace vq {

const std::vector<Prefab>& RoadSpawner::SceneRoads() const {
  switch (_sceneType) {
    case PlaySceneType::Seashore: return seashoreRoads;
    case PlaySceneType::Mountain: return mountainRoads;
    case PlaySceneType::Desert: return deserstRoads;
    default: return forestRoads;
  }
}

int RoadSpawner::TemplateNumber(const std::string& name, int fallback) {
  const size_t cut = name.rfind('_');
  if (cut == std::string::npos) return fallback;
  const char* first = name.data() + cut + 1;
  const char* last = name.data() + name.size();
  int value = 0;
  auto [end, err] = std::from_chars(first, last, value);
  if (err != std::errc() || end != last || first == last) return fallback;
  return value;
}

GameObject* RoadSpawner::AddNewRoad(Vector3 pos) {
  const std::vector<Prefab>* choices = &SceneRoads();
  if (GameObject* last = newRoad.get()) {
    if (auto* seg = last->GetComponent<RoadSegment>(); seg && !seg->nextSegments.empty()) choices = &seg->nextSegments;
  }
  const Prefab& chosen = (*choices)[static_cast<size_t>(Random::Range(0, static_cast<int>(choices->size())))];

  // A template's number is the end of its name (the same as the prefabIdx its content sets), so the
  // pool key is known without building the template.
  const int key = TemplateNumber(chosen.name, -1);
  GameObject* road = nullptr;
  auto it = roadsPool.find(key);
  while (it != roadsPool.end() && !it->second.empty() && !road) {
    road = it->second.front().get();  // empty if the segment was destroyed meanwhile
    it->second.pop_front();
  }
  if (road) {
    road->transform()->setPosition(pos);
    road->SetActive(true);
  } else {
    road = Instantiate(chosen, pos, transform()->rotation());
    ++createdCount;
    auto* seg = road->GetComponent<RoadSegment>();
    if (seg) {
      seg->prefabIdx = TemplateNumber(chosen.name, seg->prefabIdx);
      if (key < 0) Log::warn("RoadSpawner.AddNewRoad template {} has no number, keeps {}", chosen.name, seg->prefabIdx);
    }
  }
  newRoad = road;
  return road;
}

void RoadSpawner::AddToPool(GameObject* road, int prefabIdx) { roadsPool[prefabIdx].push_back(road); }

}  // namespace vq
