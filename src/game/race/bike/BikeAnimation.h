// The rider's animation on the bike: feeds the driving state into the rider's animation controller
// ("speed", "right", "grounded") and places hands and feet on the bike's grips and pegs.
#pragma once
#include <vector>

#include "game/race/bike/BikeControl.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"

namespace vq {

class RiderAnimator;

class BikeAnimation : public Component {
 public:
  Ref<RiderAnimator> animator;
  bool ikActive = false;
  BikeMainBody::IKPointsRecord IKPoints;
  Ref<Transform> bikeNode;
  Ref<BikeControl> bikeControl;
  Ref<Rigidbody> bikeBody;
  Quaternion myRotation;
  float steer = 0, speed = 0, groundedTime = 0;
  bool grounded = true;

  void InitWithBike(BikeControl* bike);
  void Awake() override;
  void Update() override;
  void OnAnimatorIK();

 private:
  /// Every rigid body kinematic and every collider disabled under the rider, each frame.
  void RagdollOff();
  // The bodies and colliders under the rider, found again whenever a component comes or goes there.
  std::vector<Ref<Rigidbody>> ragdollBodies_;
  std::vector<Ref<Collider>> ragdollColliders_;
  size_t ragdollShape_ = ~size_t{0};
};

}  // namespace vq
