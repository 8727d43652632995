/*
 * Derives a segment's length from its ground box, or 0 when there is none.
 */
#include "game/race/world/RoadSegment.h"

#include "platform/physics/Collider.h"

namespace vq {

float RoadSegment::GetLen() const {
  const BoxCollider* ground = groundCollider.get();
  return ground ? ground->bounds().extents.z * 2 : 0;
}

}  // namespace vq
