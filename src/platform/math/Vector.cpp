/*
 * Formats a vector as text and smooths one by running the scalar spring on each axis with its own
 * velocity.
 */
#include "platform/math/Vector.h"

#include <cstdio>

namespace vq {

std::string Vector3::ToString() const {
  char buf[96];
  // Very large values can exceed the buffer; snprintf then cuts the text and still terminates it.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
  return buf;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime) {
  return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
          Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
          Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

}  // namespace vq
