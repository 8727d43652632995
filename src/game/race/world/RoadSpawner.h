// Chooses, makes or reuses, and places the road segments of the race's scenery.
#pragma once
#include <list>
#include <map>
#include <vector>

#include "game/config/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/math/Vector.h"

namespace vq {

class RoadSpawner : public Component {
 public:
  std::vector<Prefab> forestRoads;  // also City and any other scenery value
  std::vector<Prefab> deserstRoads;
  std::vector<Prefab> mountainRoads;
  std::vector<Prefab> seashoreRoads;

  PlaySceneType _sceneType = PlaySceneType::Forest;
  std::map<int, std::list<Ref<GameObject>>> roadsPool;
  Ref<GameObject> newRoad;

  /// Segments made from a template so far (the pool serves the rest).
  int createdCount = 0;

  void InitSceneType(PlaySceneType sceneType) { _sceneType = sceneType; }
  /// Lays a segment at pos (its start), active, and remembers it as newRoad.
  GameObject* AddNewRoad(Vector3 pos);
  /// Puts an inactive segment into the pool list of prefabIdx.
  void AddToPool(GameObject* road, int prefabIdx);

  /// The scenery's template array.
  const std::vector<Prefab>& SceneRoads() const;
  /// The number after the last "_" of a template name, or fallback when there is none.
  static int TemplateNumber(const std::string& name, int fallback);
};

}  // namespace vq
