// Dark tyre marks laid on the road behind a wheel while it touches the ground; each mark is a short
// quad strip of recent contact points that fades and is recycled.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace vq {

class WheelCollider;

class SkidMarks : public Component {
 public:
  float width = 0.12f;
  float minSpacing = 0.5f;   // units between marks
  int maxMarks = 64;         // ring buffer size
  float minSlip = 0.3f;      // sideways or forward slip that leaves a mark

  struct Mark {
    Vector3 left, right;
    float intensity = 0;
  };
  const std::vector<Mark>& marks() const { return marks_; }

  void OnEnable() override;
  void FixedUpdate() override;

 private:
  WheelCollider* wheel_ = nullptr;
  std::vector<Mark> marks_;
  size_t next_ = 0;
  Vector3 last_;
  bool hasLast_ = false;
};

}  // namespace vq
