// What each bike template offers for restyling: the body and wheel colours on its paint and wheel
// materials, and its decal positions, each painted by a projector on either side of the bike that
// lays the decal on the body paint only.
#pragma once
#include <memory>
#include <vector>

#include "game/config/GameTypes.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace vq {
class GameObject;
class Material;
class Transform;
namespace content {

struct BikeLook;

/// One decal position: where its decal sits on the bike's sides (in the body's space, the centre line
/// at x = 0), how big it is and which decals it offers.
struct DecalSpot {
  BikeDecalPosType pos = BikeDecalPosType::NULL_POS;
  Vector3 center;
  float size = 0.5f;
  /// Half the bike's width there: the projectors stand this far out on each side.
  float halfWidth = 0.6f;
  std::vector<int> decalIds;
};

/// The decal material of an id ("decal_" + id): the decal picture, see-through around its shape.
std::shared_ptr<Material> DecalMaterial(int id);

/// Adds the bike's style configuration: colours offered, decal projectors under body restricted to
/// paintReceiver, and the materials it recolours.
void AddBikeDecor(GameObject& root, const BikeLook& look, Transform* body, GameObject* paintReceiver,
                  std::shared_ptr<Material> paint, std::shared_ptr<Material> wheel, const std::vector<DecalSpot>& spots);

}  // namespace content
}  // namespace vq
