/*
 * Keeps the camera on a sphere around its target, from two angles that dragging and automatic
 * turning change. Each LateUpdate derives rotation and position from them anew, so moving the
 * camera from outside does not last.
 */
#include "game/garage/MouseOrbit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"

namespace vq {

float MouseOrbit::ClampAngle(float angle, float min, float max) {
  // Takes off a single turn before clamping: 370 becomes 10, but 800 becomes 440 and ends at max.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

Vector2 MouseOrbit::DragAxes() {
  const Vector2 mouse{Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
  // The mouse wins; touch counts only while both mouse axes are zero.
  if (mouse.x != 0 || mouse.y != 0 || Input::touchCount() == 0) return mouse;
  // A finger's movement in the pointer axes' units (a tenth of its pixels).
  const Vector2 d = Input::GetTouch(0).deltaPosition;
  return {d.x * TOUCH_AXIS_SCALE, d.y * TOUCH_AXIS_SCALE};
}

void MouseOrbit::Start() {
  const Vector3 angles = transform()->eulerAngles();
  // The names cross over: x is the turn about the vertical axis, y the tilt.
  x = angles.y;
  y = angles.x;
  if (auto* rb = GetComponent<Rigidbody>()) rb->setFreezeRotation(true);
}

void MouseOrbit::LateUpdate() {
  const float dt = Time::deltaTime();
  if (AutoRotate && !isDragging) x += rotatespeed * dt;
  const Transform* t = target.get();
  if (!t) return;
  if (isDragging) {
    const Vector2 drag = DragAxes();
    x += drag.x * xSpeed * dt;
    y -= drag.y * ySpeed * dt;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const Quaternion rotation = Quaternion::Euler(y, x, 0);
  const Vector3 offset{isEditing ? EDITING_SHIFT : 0.0f, 0, -distance};
  const Vector3 position = t->position() + rotation * offset;
  transform()->setRotation(rotation);
  // Editing glides by a share of the remaining way each frame, while a drag follows directly.
  if (isEditing && !isDragging)
    transform()->setPosition(Vector3::Lerp(transform()->position(), position, SLIDE_SHARE));
  else
    transform()->setPosition(position);
}

}  // namespace vq
