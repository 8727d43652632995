// The six planes of a view-projection matrix, pointing inwards, and the box test the culling uses.
#pragma once
#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/math/Bounds.h"

namespace vq {

struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  /// False only when the box lies wholly outside one plane (a box near a corner may pass).
  bool Sees(const Bounds& b) const {
    for (const auto& p : planes) {
      const float r = b.extents.x * std::abs(p.x) + b.extents.y * std::abs(p.y) + b.extents.z * std::abs(p.z);
      if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + r < 0) return false;
    }
    return true;
  }
  /// True only when the box lies wholly inside every plane, by a margin wider than rounding: every box
  /// within it then passes Sees.
  bool Holds(const Bounds& b) const {
    for (const auto& p : planes) {
      const float r = b.extents.x * std::abs(p.x) + b.extents.y * std::abs(p.y) + b.extents.z * std::abs(p.z);
      const float margin = 1e-5f * (std::abs(p.x * b.center.x) + std::abs(p.y * b.center.y) +
                                     std::abs(p.z * b.center.z) + std::abs(p.w) + r);
      if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w - r <= margin) return false;
    }
    return true;
  }
};

}  // namespace vq
