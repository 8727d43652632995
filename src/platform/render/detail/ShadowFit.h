// Where the shadow map lies: a square over the area just ahead of the camera, seen along the light,
// its centre snapped to whole texels so the shadows do not shimmer as the camera moves.
#pragma once
#include <glm/mat4x4.hpp>

#include "platform/math/Vector.h"

namespace vq {

struct ShadowFit {
  glm::mat4 viewProj{1};
  int resolution = 1024;
  Vector3 lightDirection{0, -1, 0};  // normalised, the way the light shines
};

/// `distance`: how far ahead shadows are drawn (the quality level's shadow distance); the resolution
/// is raised to 256 texels at the least.
ShadowFit FitShadow(Vector3 cameraPosition, Vector3 cameraForward, Vector3 lightForward, float distance, int resolution);

}  // namespace vq
