// The rider's animation controller: named float and bool parameters, a procedural riding pose that
// reads them ("speed" crouches the rider, "right" leans him into the turn, "grounded" straightens him
// in the air), and two-bone inverse kinematics that bring hands and feet to their goals.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"

namespace vq {

enum class AvatarIKGoal { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3 };

class RiderAnimator : public Component {
 public:
  /// The bones of one limb: root joint, middle joint and end (hand or foot).
  struct Limb {
    Ref<Transform> upper;
    Ref<Transform> lower;
    Ref<Transform> end;
  };
  Ref<Transform> hips;
  Ref<Transform> spine;
  Ref<Transform> head;
  Limb limbs[4];

  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  float GetFloat(const std::string& name) const;
  bool GetBool(const std::string& name) const;

  void SetIKPositionWeight(AvatarIKGoal g, float w) { goals_[static_cast<int>(g)].positionWeight = w; }
  void SetIKRotationWeight(AvatarIKGoal g, float w) { goals_[static_cast<int>(g)].rotationWeight = w; }
  void SetIKPosition(AvatarIKGoal g, Vector3 p) { goals_[static_cast<int>(g)].position = p; }
  void SetIKRotation(AvatarIKGoal g, Quaternion q) { goals_[static_cast<int>(g)].rotation = q; }
  float GetIKPositionWeight(AvatarIKGoal g) const { return goals_[static_cast<int>(g)].positionWeight; }
  Vector3 GetIKPosition(AvatarIKGoal g) const { return goals_[static_cast<int>(g)].position; }

  /// Asked once a frame after the pose is sampled, to set the IK goals.
  std::function<void()> onAnimatorIK;

  void Awake() override;
  void LateUpdate() override;

 private:
  struct Goal {
    float positionWeight = 0, rotationWeight = 0;
    Vector3 position;
    Quaternion rotation;
  };
  void SamplePose();
  void SolveLimb(Limb& limb, const Goal& goal);
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
  Goal goals_[4];
  struct Rest {
    Ref<Transform> t;
    Quaternion rotation;
  };
  std::vector<Rest> rest_;
};

}  // namespace vq
