// One piece of the endless road: its template number (the pool key), its ground box (which gives its
// length) and the templates allowed to follow it. A segment's position is its start; the ground box
// reaches forward from there along +z.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace vq {

class BoxCollider;

class RoadSegment : public Component {
 public:
  int prefabIdx = 0;
  Ref<BoxCollider> groundCollider;
  /// Templates that may follow this segment; empty means any template of the race's scenery.
  std::vector<Prefab> nextSegments;

  /// World units along z covered by the ground box (twice its world bounds' z extent).
  float GetLen() const;
};

}  // namespace vq
