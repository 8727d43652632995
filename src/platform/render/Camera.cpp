/*
 * Converts points between world, viewport and screen, and keeps enabled cameras listed in the
 * current RenderWorld. The way out multiplies by view and projection, divides by w, maps -1..1 to
 * 0..1 and scales to pixels. ScreenPointToRay goes back through the inverse of the same matrices,
 * so both directions agree while the screen has a size.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/detail/RenderWorld.h"
#include "platform/services/Application.h"

namespace vq {

Camera* Camera::main() {
  RenderWorld* w = RenderWorld::current();
  if (!w) return nullptr;
  // With several tagged cameras the earliest in the list wins; depth plays no part.
  for (Camera* c : w->cameras)
    if (c->CompareTag("MainCamera")) return c;
  return w->cameras.empty() ? nullptr : w->cameras.front();
}

float Camera::aspect() const {
  const int w = Application::screenWidth(), h = Application::screenHeight();
  // Without a usable screen size, 16:9 keeps the projection finite.
  return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
}

glm::mat4 Camera::projectionMatrix(float a) const {
  // Left-handed view space (z forward) into GL clip space (-1..1 depth).
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Vector3 p = transform()->position();
  const Vector3 f = transform()->forward(), u = transform()->up();
  return glm::lookAtLH(glm::vec3(p.x, p.y, p.z), glm::vec3(p.x + f.x, p.y + f.y, p.z + f.z), glm::vec3(u.x, u.y, u.z));
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
  const glm::vec4 v = worldToCameraMatrix() * glm::vec4(p.x, p.y, p.z, 1.0f);
  const glm::vec4 c = projectionMatrix(aspect()) * v;
  // w equals the view depth here, so a point level with the camera has no projection and gets the
  // centre. Behind the camera w is negative and x and y come out mirrored; callers must check z.
  if (std::abs(c.w) < 1e-6f) return {0.5f, 0.5f, v.z};
  return {(c.x / c.w) * 0.5f + 0.5f, (c.y / c.w) * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
  Vector3 v = WorldToViewportPoint(p);
  return {v.x * static_cast<float>(Application::screenWidth()), v.y * static_cast<float>(Application::screenHeight()), v.z};
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
  const float w = static_cast<float>(std::max(1, Application::screenWidth()));
  const float h = static_cast<float>(std::max(1, Application::screenHeight()));
  const glm::mat4 inv = glm::inverse(projectionMatrix(aspect()) * worldToCameraMatrix());
  // On a screen 1920 wide, x = 960 gives 0 and x = 1920 gives 1.
  const float nx = s.x / w * 2.0f - 1.0f, ny = s.y / h * 2.0f - 1.0f;
  glm::vec4 a = inv * glm::vec4(nx, ny, -1.0f, 1.0f), b = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  Ray r;
  // The ray starts on the near plane, not at the camera's position, so distances along it count
  // from there.
  r.origin = {a.x, a.y, a.z};
  r.direction = Vector3{b.x - a.x, b.y - a.y, b.z - a.z}.normalized();
  return r;
}

void Camera::OnEnable() {
  if (auto* w = RenderWorld::current()) RenderWorld::Add(w->cameras, this);
}
void Camera::OnDisable() {
  if (auto* w = RenderWorld::current()) RenderWorld::Remove(w->cameras, this);
}

}  // namespace vq
