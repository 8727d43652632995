// Keeps the live road segments in the order they were laid and retires the oldest once the bike has
// passed all of it, one per newly laid segment.
#pragma once
#include <deque>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class RoadSpawner;
class RaceContext;

class RoadManager : public Component {
 public:
  std::deque<Ref<GameObject>> roadObjs;
  Ref<RoadSpawner> roadSpawner;

  /// Records a newly laid segment and retires at most one old one.
  void AddRoad(GameObject* road);

  void Awake() override;

 private:
  Ref<RaceContext> race_;
};

}  // namespace vq
