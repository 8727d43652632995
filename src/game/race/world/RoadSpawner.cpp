/*
 * Supplies road segments from per-template pools and builds one when the pool has nothing to give.
 * AddNewRoad draws a template from the last segment's follow-on list or the scenery's array, then
 * looks in roadsPool under the number at the end of the template's name. AddToPool fills the same
 * lists, both from WarmPool and when a segment is retired, so the key passed in must match that
 * number or the segment is not found again.
 */
#include "game/race/world/RoadSpawner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <set>

#include "game/race/RaceContext.h"
#include "game/race/world/RoadSegment.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/services/Log.h"

namespace vq {

void RoadSpawner::Awake() {
  if (RaceContext* race = RaceContext::Of(this)) SceneContext::Claim(race->roadSpawner, this);
}

const std::vector<Prefab>& RoadSpawner::SceneRoads() const {
  switch (_sceneType) {
    case PlaySceneType::Seashore: return seashoreRoads;
    case PlaySceneType::Mountain: return mountainRoads;
    case PlaySceneType::Desert: return deserstRoads;
    default: return forestRoads;
  }
}

// Digits must run to the very end of the name: "Road_12" gives 12, while "Road_12b", "Road_" and
// "Road" give the fallback.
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
    // An empty follow-on list leaves the scenery's array in charge, which must then hold at least
    // one template.
    if (auto* seg = last->GetComponent<RoadSegment>(); seg && !seg->nextSegments.empty()) choices = &seg->nextSegments;
  }
  const Prefab& chosen = (*choices)[static_cast<size_t>(Random::Range(0, static_cast<int>(choices->size())))];

  // A template's number is the end of its name (the same as the prefabIdx its content sets), so the
  // pool key is known without building the template.
  const int key = TemplateNumber(chosen.name, -1);
  GameObject* road = nullptr;
  auto it = roadsPool.find(key);
  // Entries whose segment has been destroyed are dropped until a live one turns up or the list
  // runs out.
  while (it != roadsPool.end() && !it->second.empty() && !road) {
    road = it->second.front().get();  // empty if the segment was destroyed meanwhile
    it->second.erase(it->second.begin());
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

int RoadSpawner::LiveCap(float roadAhead, float minLen, float maxLen) {
  if (minLen <= 0) return 1;
  // With 1000 units ahead and segments of 100 to 200, (1000 + 600) / 100 gives 16, plus one makes
  // 17. Dividing by the shortest length covers a road made wholly of short segments.
  return static_cast<int>(std::ceil((roadAhead + 3 * maxLen) / minLen)) + 1;
}

int RoadSpawner::WarmPool(float roadAhead) {
  const Vector3 at = transform()->position();
  const Quaternion rot = transform()->rotation();
  int made = 0;
  auto makeCopy = [&](const Prefab& t, int key) {
    GameObject* road = Instantiate(t, at, rot);
    ++createdCount;
    ++made;
    auto* seg = road->GetComponent<RoadSegment>();
    if (seg) seg->prefabIdx = key;
    return road;
  };
  // One copy of each template reachable from the scenery's array, found through the follow-on lists
  // of the copies themselves; their lengths size the rest.
  std::vector<std::pair<const Prefab*, int>> templates;
  std::vector<GameObject*> firsts;
  std::deque<Prefab> queue(SceneRoads().begin(), SceneRoads().end());
  // Growing a deque at its back leaves its elements in place, so the pointers kept in templates
  // stay valid; a vector could move them.
  std::deque<Prefab> keep;  // owns the follow-on templates while the copies are made
  std::set<int> seen;
  float minLen = INFINITY, maxLen = 0;
  while (!queue.empty()) {
    keep.push_back(std::move(queue.front()));
    queue.pop_front();
    const Prefab& t = keep.back();
    const int key = TemplateNumber(t.name, -1);
    // The seen set also ends the search when templates list each other as followers.
    if (key < 0 || !seen.insert(key).second) continue;  // a nameless template is built on demand as before
    GameObject* road = makeCopy(t, key);
    if (auto* seg = road->GetComponent<RoadSegment>()) {
      minLen = std::min(minLen, seg->GetLen());
      maxLen = std::max(maxLen, seg->GetLen());
      for (const Prefab& next : seg->nextSegments) queue.push_back(next);
    }
    templates.emplace_back(&t, key);
    firsts.push_back(road);
  }
  for (GameObject* road : firsts) {
    road->SetActive(false);
    AddToPool(road, road->GetComponent<RoadSegment>() ? road->GetComponent<RoadSegment>()->prefabIdx : -1);
  }
  // A zero length gives no basis for a count, so the first copies have to do. If no copy had a
  // RoadSegment, minLen is still infinite and the cap comes out as 1, which adds none.
  if (templates.empty() || !(minLen > 0)) return made;
  const int cap = LiveCap(roadAhead, minLen, maxLen);
  for (auto [t, key] : templates)
    for (int i = 1; i < cap; ++i) {
      GameObject* road = makeCopy(*t, key);
      road->SetActive(false);
      AddToPool(road, key);
    }
  Log::info("RoadSpawner.WarmPool {} templates x {} segments", templates.size(), cap);
  return made;
}

void RoadSpawner::AddToPool(GameObject* road, int prefabIdx) { roadsPool[prefabIdx].push_back(road); }

}  // namespace vq
