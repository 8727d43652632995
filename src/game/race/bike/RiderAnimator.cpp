#include "game/race/bike/RiderAnimator.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace vq {

float RiderAnimator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool RiderAnimator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void RiderAnimator::Awake() {
  for (Transform* t : {hips, spine, head}) if (t) rest_.push_back({t, t->localRotation()});
  for (Limb& l : limbs)
    for (Transform* t : {l.upper, l.lower, l.end}) if (t) rest_.push_back({t, t->localRotation()});
}

void RiderAnimator::LateUpdate() {
  for (const Rest& r : rest_) r.t->setLocalRotation(r.rotation);
  SamplePose();
  if (onAnimatorIK) onAnimatorIK();
  for (int i = 0; i < 4; ++i) SolveLimb(limbs[i], goals_[i]);
}

void RiderAnimator::SamplePose() {
  const float speed = GetFloat("speed");
  const float right = Mathf::Clamp(GetFloat("right"), -1.0f, 1.0f);
  const bool grounded = GetBool("grounded");
  // Tuck behind the screen as the bike gets fast; sit up in the air and when reversing.
  float crouch = grounded ? Mathf::Clamp(speed / 200.0f, 0.0f, 1.0f) : 0.2f;
  if (speed < 0) crouch = 0;
  if (spine) spine->setLocalRotation(spine->localRotation() * Quaternion::Euler(10 + 25 * crouch, 0, -12 * right));
  if (head) head->setLocalRotation(head->localRotation() * Quaternion::Euler(-20 * crouch, 8 * right, 0));
  if (hips) hips->setLocalRotation(hips->localRotation() * Quaternion::Euler(0, 0, -8 * right));
}

// Two-bone analytic IK: bend the middle joint so the end reaches the goal, then aim the root at it.
void RiderAnimator::SolveLimb(Limb& limb, const Goal& goal) {
  if (goal.positionWeight <= 0 || !limb.upper || !limb.lower || !limb.end) return;
  const Vector3 a = limb.upper->position();
  const Vector3 b = limb.lower->position();
  const Vector3 c = limb.end->position();
  const float la = (b - a).magnitude(), lb = (c - b).magnitude();
  if (la < 1e-4f || lb < 1e-4f) return;
  const Vector3 target = Vector3::Lerp(c, goal.position, goal.positionWeight);
  const float lt = Mathf::Clamp((target - a).magnitude(), std::fabs(la - lb) + 1e-3f, la + lb - 1e-3f);

  // Middle joint: the bend the target distance needs (law of cosines).
  const float cosNow = Mathf::Clamp(Vector3::Dot((a - b).normalized(), (c - b).normalized()), -1.0f, 1.0f);
  const float cosWant = Mathf::Clamp((la * la + lb * lb - lt * lt) / (2 * la * lb), -1.0f, 1.0f);
  Vector3 axis = Vector3::Cross(c - a, b - a).normalized();
  if (axis.sqrMagnitude() < 1e-6f) axis = limb.upper->right();
  const float bend = (std::acos(cosWant) - std::acos(cosNow)) * Mathf::Rad2Deg;
  limb.lower->setRotation(Quaternion::AngleAxis(-bend, axis) * limb.lower->rotation());

  // Root joint: swing the whole limb onto the target.
  const Vector3 cNew = limb.end->position();
  limb.upper->setRotation(Quaternion::FromToRotation(cNew - a, target - a) * limb.upper->rotation());
  if (goal.rotationWeight > 0)
    limb.end->setRotation(Quaternion::Slerp(limb.end->rotation(), goal.rotation, goal.rotationWeight));
}

}  // namespace vq
