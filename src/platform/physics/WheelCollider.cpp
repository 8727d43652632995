/*
 * Ties a wheel component to the current engine's physics world and reports its contact and pose.
 * Enabling registers the wheel; from then on the world advances its grounded, compression, spin
 * and hit state each fixed step, and the getters read that state. Disabling or destroying takes
 * the wheel out of the world's list and clears the contact.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace vq {

namespace {
PhysicsWorldImpl* World() {
  Engine* e = Engine::current();
  PhysicsWorld* w = e ? e->findService<PhysicsWorld>() : nullptr;
  return w ? &w->impl() : nullptr;
}
}  // namespace

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
  // The world clears registered_ when it goes first, so a wheel that outlives it makes no call
  // here.
  if (registered_)
    if (PhysicsWorldImpl* w = World()) w->RemoveWheel(this);
}

void WheelCollider::OnEnable() {
  if (Engine* e = Engine::current()) e->service<PhysicsWorld>().impl().AddWheel(this);
}

void WheelCollider::OnDisable() {
  if (registered_)
    if (PhysicsWorldImpl* w = World()) w->RemoveWheel(this);
  grounded_ = false;
  hitCollider_ = {};
}

void WheelCollider::OnDestroy() { OnDisable(); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  // The ground may have gone since the step; then the hit names no collider.
  if (ObjectRegistry* r = CurrentRegistry()) hit.collider = dynamic_cast<Collider*>(r->Resolve(hitCollider_));
  return true;
}

void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& quat) const {
  Rigidbody* rb = attachedRigidbody();
  Quaternion bodyRot = rb ? rb->rotation() : transform()->rotation();
  Vector3 up = bodyRot * Vector3::up();
  Vector3 top = transform()->TransformPoint(center_);
  float extension = suspensionDistance_ - compression_;
  // With a travel of 0.3 and compression_ 0.1 the centre hangs 0.2 below the top.
  pos = top - up * extension;
  quat = bodyRot * Quaternion::AngleAxis(steerAngle_, Vector3::up()) * Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

Rigidbody* WheelCollider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

}  // namespace vq
