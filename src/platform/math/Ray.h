// A half-line from an origin, for ray casts and screen picking.
#pragma once
#include "platform/math/Vector.h"

namespace vq {

struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};

  Ray() = default;
  /// The direction is kept normalised, so distances along the ray are in world units.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction.normalized() * distance; }
};

}  // namespace vq
