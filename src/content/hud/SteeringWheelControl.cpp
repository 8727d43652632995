/*
 * Turns a sideways drag into steering between -1 and 1, measured from where the thumb landed, so
 * touching the wheel off-centre doesn't jerk the bike.
 */
#include "content/hud/SteeringWheelControl.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"

namespace vq::content {

void SteeringWheelControl::OnPointerDown(PointerEventData& e) {
  startX_ = e.canvasPosition().x;
  Apply(0);
}

// A drag of 55 units right gives 0.5, which Apply shows as -45 degrees.
void SteeringWheelControl::OnDrag(PointerEventData& e) {
  Apply(std::clamp((e.canvasPosition().x - startX_) / FULL_LOCK_DRAG, -1.0f, 1.0f));
}

void SteeringWheelControl::OnPointerUp(PointerEventData&) {
  value = 0;
  transform()->setLocalRotation(Quaternion::identity());
  if (release) release();
}

void SteeringWheelControl::Apply(float v) {
  value = v;
  // Turning right is clockwise on screen.
  transform()->setLocalRotation(Quaternion::Euler(0, 0, -v * FULL_LOCK_DEGREES));
  if (steer) steer(v);
}

}  // namespace vq::content
