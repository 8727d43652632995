/*
 * Passes the bike's speed, steering and ground contact to the rider's animator each frame, then
 * sets hand and foot targets when the animator calls back for IK. InitWithBike supplies the bike
 * and the target points; before it, Update only keeps the ragdoll off and the rotation fixed. The
 * IK callback relies on the signed speed that Update stored.
 */
#include "game/race/bike/BikeAnimation.h"

#include "game/race/bike/RiderAnimator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace vq {

void BikeAnimation::Awake() {
  myRotation = transform()->localRotation();
  if (!animator) animator = GetComponent<RiderAnimator>();
  // The hook is set only here, so an animator assigned by hand must be in place before Awake.
  if (animator) animator->onAnimatorIK = [this] { OnAnimatorIK(); };
}

void BikeAnimation::InitWithBike(BikeControl* bike) {
  if (!bike) return;
  bikeNode = bike->transform();
  bikeControl = bike;
  bikeBody = bike->rigidbody();
  // The record is copied, so points changed on the body later are not seen here.
  if (bike->sceneRefs.body) IKPoints = bike->sceneRefs.body->IKPoints;
}

void BikeAnimation::Update() {
  if (!animator) return;
  animator->setEnabled(true);
  RagdollOff();
  // Undoes any turn of the rider since Awake, so he stays aligned with his parent.
  transform()->setLocalRotation(myRotation);
  if (!animator->enabled() || !bikeControl) return;
  const float dt = Time::deltaTime();
  // Tests the grounded flag of the previous frame, as it is updated below. Otherwise steer returns
  // to 0 at 10 per second, so a full 1 fades in 0.1 s.
  if (bikeControl->speed > 50 && grounded)
    steer = bikeControl->steer;
  else
    steer = Mathf::MoveTowards(steer, 0, 10 * dt);
  if (bikeControl->grounded) {
    // A short hop does not count as flight: 2 falling at 10 per second leaves 0.2 s before the
    // flag drops.
    groundedTime = 2;
    grounded = true;
  } else {
    groundedTime = Mathf::MoveTowards(groundedTime, 0, 10 * dt);
    if (groundedTime <= 0) grounded = false;
  }
  speed = bikeControl->speed;
  if (bikeControl->currentGear == 0 && bikeControl->Backward) speed = -speed;
  animator->SetFloat("speed", speed);
  animator->SetFloat("right", steer);
  animator->SetBool("grounded", grounded);
}

namespace {
size_t ComponentsUnder(const GameObject* go) {
  // The extra 1 stands for the object itself, so the count grows with each child as well as each
  // component.
  size_t n = go->components().size() + 1;
  for (const Transform* c : go->transform()->children()) n += ComponentsUnder(c->gameObject());
  return n;
}
}  // namespace

void BikeAnimation::RagdollOff() {
  // The rider rides the bike's body; his own bodies and colliders stay out of the simulation. Looking
  // them up anew is a walk over every component under him, so it is done only when their number moves.
  const size_t shape = ComponentsUnder(gameObject());
  if (shape != ragdollShape_) {
    // The stored count starts at the largest size_t, so the first call fills the lists.
    ragdollShape_ = shape;
    ragdollBodies_.clear();
    ragdollColliders_.clear();
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) ragdollBodies_.emplace_back(rb);
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) ragdollColliders_.emplace_back(c);
  }
  // Set again every frame even when the lists are unchanged, which undoes anything that switched
  // them back; a Ref that yields null is skipped.
  for (const Ref<Rigidbody>& rb : ragdollBodies_)
    if (Rigidbody* r = rb.get()) r->setIsKinematic(true);
  for (const Ref<Collider>& c : ragdollColliders_)
    if (Collider* k = c.get()) k->setEnabled(false);
}

void BikeAnimation::OnAnimatorIK() {
  if (!animator || !animator->enabled()) return;
  if (!ikActive) {
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
    return;
  }
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
    animator->SetIKPositionWeight(g, 1);
    animator->SetIKRotationWeight(g, 1);
  }
  // A missing point gives the limb weight 0, which leaves it to the animation's own pose.
  auto place = [this](AvatarIKGoal g, Transform* t) {
    if (!t) {
      animator->SetIKPositionWeight(g, 0);
      animator->SetIKRotationWeight(g, 0);
      return;
    }
    animator->SetIKPosition(g, t->position());
    animator->SetIKRotation(g, t->rotation());
  };
  place(AvatarIKGoal::LeftHand, IKPoints.leftHand);
  if (speed <= -1) return;
  place(AvatarIKGoal::RightHand, IKPoints.rightHand);
  place(AvatarIKGoal::RightFoot, IKPoints.rightFoot);
  if (bikeControl && bikeControl->speed > 30) {
    place(AvatarIKGoal::LeftFoot, IKPoints.leftFoot);
  } else {
    // The left foot goes down to the road when slow; without a goal it keeps its sampled pose.
    animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 0);
  }
}

}  // namespace vq
