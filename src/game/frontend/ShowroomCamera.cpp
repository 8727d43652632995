/*
 * Sets the camera's rotation from fixed angles and its position from the target each frame, easing
 * into the editing view but jumping straight out of it.
 */
#include "game/frontend/ShowroomCamera.h"

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace vq {

void ShowroomCamera::Start() { LateUpdate(); }

void ShowroomCamera::LateUpdate() {
  Transform* t = target.get();
  if (!t) return;
  const Quaternion rotation = Quaternion::Euler(pitch, yaw, 0);
  const Vector3 offset{isEditing ? EDITING_SHIFT : 0.0f, 0, -distance};
  // Rotating the offset keeps the shift sideways on screen at any yaw.
  const Vector3 place = t->position() + lookOffset + rotation * offset;
  transform()->setRotation(rotation);
  if (isEditing) transform()->setPosition(Vector3::Lerp(transform()->position(), place, SLIDE_SHARE));
  else transform()->setPosition(place);
}

}  // namespace vq
