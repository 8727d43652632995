// Chooses, makes or reuses, and places the road segments of the race's scenery.
#pragma once
#include <map>
#include <vector>

#include "game/config/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/math/Vector.h"

namespace vq {

class RaceContext;

class RoadSpawner : public Component {
 public:
  std::vector<Prefab> forestRoads;  // also City and any other scenery value
  std::vector<Prefab> deserstRoads;
  std::vector<Prefab> mountainRoads;
  std::vector<Prefab> seashoreRoads;

  PlaySceneType _sceneType = PlaySceneType::Forest;
  /// Taken-back segments by template number, the longest waiting first (a list that keeps its room).
  std::map<int, std::vector<Ref<GameObject>>> roadsPool;
  Ref<GameObject> newRoad;

  /// Segments made from a template so far, warm-up copies included (the pool serves the rest).
  int createdCount = 0;
  /// Fill the pool at race set-up (see WarmPool); the race scene turns it on.
  bool warmPool = false;

  void InitSceneType(PlaySceneType sceneType) { _sceneType = sceneType; }
  /// Lays a segment at pos (its start), active, and remembers it as newRoad.
  GameObject* AddNewRoad(Vector3 pos);
  /// Puts an inactive segment into the pool list of prefabIdx.
  void AddToPool(GameObject* road, int prefabIdx);

  /// Makes inactive pooled copies of every template this scenery can lay (its own and, in turn, the
  /// ones that may follow them), as many of each as segments can be live at once with the road laid
  /// roadAhead units ahead of the bike, so the race moves segments and never builds one mid-ride.
  /// Call after InitSceneType and before the first AddNewRoad. Returns the copies made.
  int WarmPool(float roadAhead);
  /// Most segments live at once for a road laid roadAhead ahead, with segments minLen to maxLen
  /// long: the road ahead plus the newest segment, two segments behind the bike before the
  /// oldest can go, and one laid in the frame before it is retired.
  static int LiveCap(float roadAhead, float minLen, float maxLen);

  /// The scenery's template array.
  const std::vector<Prefab>& SceneRoads() const;
  /// The number after the last "_" of a template name, or fallback when there is none.
  static int TemplateNumber(const std::string& name, int fallback);

  void Awake() override;
};

}  // namespace vq
