#include "game/race/bike/SkidMarks.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"

namespace vq {

void SkidMarks::OnEnable() {
  wheel_ = GetComponent<WheelCollider>();
  hasLast_ = false;
}

void SkidMarks::FixedUpdate() {
  if (!wheel_) return;
  WheelHit hit;
  if (!wheel_->GetGroundHit(hit)) {
    hasLast_ = false;
    return;
  }
  const float slip = Mathf::Max(std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip));
  if (slip < minSlip) {
    hasLast_ = false;
    return;
  }
  if (hasLast_ && (hit.point - last_).magnitude() < minSpacing) return;
  const Vector3 side = hit.sidewaysDir * (width * 0.5f);
  const Vector3 p = hit.point + hit.normal * 0.02f;
  Mark m{p - side, p + side, Mathf::Clamp01(slip)};
  if (static_cast<int>(marks_.size()) < maxMarks) {
    marks_.push_back(m);
  } else {
    marks_[next_] = m;
    next_ = (next_ + 1) % marks_.size();
  }
  last_ = hit.point;
  hasLast_ = true;
}

}  // namespace vq
