/*
 * Fits an orthographic light view around the ground ahead of the camera, working in light space so
 * that snapping follows the map's own axes.
 */
#include "platform/render/detail/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace vq {

ShadowFit FitShadow(Vector3 camPos, Vector3 camFwd, Vector3 lightForward, float dist, int resolution) {
  // For dist 100 the half-width is 60 and the centre lies 45 ahead.
  const float r = dist * 0.6f;
  const Vector3 c = camPos + camFwd * (dist * 0.45f);
  const Vector3 d = lightForward.normalized();
  // A near-vertical light would be almost parallel to the usual up vector, leaving the view's roll
  // undefined.
  const Vector3 up = std::abs(d.y) > 0.95f ? Vector3::forward() : Vector3::up();
  const glm::mat4 rot = glm::lookAtLH(glm::vec3(0), glm::vec3(d.x, d.y, d.z), glm::vec3(up.x, up.y, up.z));
  glm::vec4 lc = rot * glm::vec4(c.x, c.y, c.z, 1.0f);
  const int res = std::max(256, resolution);
  const float texel = 2.0f * r / static_cast<float>(res);
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  const glm::mat4 ortho = glm::orthoLH_NO(lc.x - r, lc.x + r, lc.y - r, lc.y + r, lc.z - 4.0f * r, lc.z + r);
  ShadowFit fit;
  fit.viewProj = ortho * rot;
  fit.resolution = res;
  fit.lightDirection = d;
  return fit;
}

}  // namespace vq
