/*
 * Gives scripts a body's mass, velocity, pose and forces, backed by a Bullet body reached through
 * body_. While body_ is null, settings and velocities wait in the fields and pose calls go to the
 * transform, while forces are dropped. Calls that need the world go through WorldOf, which also
 * brings the body up to date before it is used. Kinematic bodies ignore velocities and forces;
 * they are moved by recorded targets or by setting the pose.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace vq {

namespace {
// Returns null without a body, an engine or an existing world, and never creates a world. CatchUp
// runs before the pointer is handed out, so callers read and change the body's current state.
PhysicsWorldImpl* WorldOf(PhysicsBody* b) {
  if (!b) return nullptr;
  Engine* e = Engine::current();
  PhysicsWorld* w = e ? e->findService<PhysicsWorld>() : nullptr;
  if (!w) return nullptr;
  w->impl().CatchUp(*b);
  return &w->impl();
}
}  // namespace

Rigidbody::~Rigidbody() {
  if (PhysicsWorldImpl* w = WorldOf(body_)) w->ForgetBody(this);
}

void Rigidbody::OnEnable() {
  if (Engine* e = Engine::current()) e->service<PhysicsWorld>().impl().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorldImpl* w = WorldOf(body_)) w->RemoveBody(this);
}

// Does not test body_, unlike the destructor, so the world is told to forget this component even
// when it has no body now.
void Rigidbody::OnDestroy() {
  if (Engine* e = Engine::current())
    if (PhysicsWorld* w = e->findService<PhysicsWorld>()) w->impl().ForgetBody(this);
}

void Rigidbody::setMass(float m) {
  // Keeps the mass above zero, because Bullet treats zero mass as a static body. Passing 0 stores
  // 1e-7.
  mass_ = std::max(m, 1e-7f);
  if (PhysicsWorldImpl* w = WorldOf(body_)) w->ApplyMassProps(*body_);
}

void Rigidbody::setIsKinematic(bool k) {
  if (k == isKinematic_) return;
  PhysicsWorldImpl* w = WorldOf(body_);
  // Take up any pending transform move first, so the switch happens where the body really is.
  if (w) w->Sync();
  // The flag changes before the world is notified, since BodyFlagsChanged receives just this
  // object.
  isKinematic_ = k;
  if (w) w->BodyFlagsChanged(this);
}

void Rigidbody::setConstraints(int c) {
  if (c == constraints_) return;
  constraints_ = c;
  PhysicsWorldImpl* w = WorldOf(body_);
  if (!w) return;
  w->ApplyMassProps(*body_);
  // Drops motion along axes whose linear factor is 0, so a body does not keep drifting along an
  // axis that was just frozen. Rotation gets the same treatment below.
  btVector3 v = body_->body->getLinearVelocity() * body_->body->getLinearFactor();
  body_->body->setLinearVelocity(v);
  w->ProjectFrozenAngular(*body_);
}

void Rigidbody::setFreezeRotation(bool f) {
  // Changes just the rotation bits; frozen position axes stay as they are.
  setConstraints(f ? (constraints_ | RigidbodyConstraints::FreezeRotation)
                   : (constraints_ & ~RigidbodyConstraints::FreezeRotation));
}

Vector3 Rigidbody::velocity() const { return body_ ? FromBt(body_->body->getLinearVelocity()) : pendingVelocity_; }

// Before a body exists the value is held and velocity() reads it back. Setting zero does not wake
// a sleeping body.
void Rigidbody::setVelocity(Vector3 v) {
  if (!body_) {
    pendingVelocity_ = v;
    return;
  }
  if (isKinematic_) return;
  body_->body->setLinearVelocity(ToBt(v) * body_->body->getLinearFactor());
  if (v.sqrMagnitude() > 0) body_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ ? FromBt(body_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
  if (!body_) {
    pendingAngularVelocity_ = w;
    return;
  }
  if (isKinematic_) return;
  body_->body->setAngularVelocity(ToBt(w));
  if (PhysicsWorldImpl* world = WorldOf(body_)) {
    // Both corrections work on the velocity already stored in the body, so they have to follow
    // setAngularVelocity.
    world->ProjectFrozenAngular(*body_);
    world->ClampAngular(*body_);
  }
  if (w.sqrMagnitude() > 0) body_->body->activate(true);
}

Vector3 Rigidbody::centerOfMass() const { return body_ ? body_->com : centerOfMass_; }

void Rigidbody::setCenterOfMass(Vector3 c) {
  centerOfMass_ = c;
  // Marks the centre as chosen by the caller; ResetCenterOfMass clears the mark and has the shape
  // rebuilt.
  centerOfMassSet_ = true;
  if (PhysicsWorldImpl* w = WorldOf(body_)) w->SetCenterOfMass(*body_, c);
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (PhysicsWorldImpl* w = WorldOf(body_)) w->RebuildShape(*body_);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // A Bullet body's origin is its centre of mass, not the object's origin, which is why position()
  // goes through BodyPosition instead.
  if (WorldOf(body_)) return FromBt(body_->body->getWorldTransform().getOrigin());
  return transform()->TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::inertiaTensor() const {
  if (!body_) return inertiaTensor_;
  // Bullet stores the inverse: 0.5 is reported as 2. An inverse of 0, an axis that cannot be
  // turned, is reported as 0 rather than dividing by zero.
  btVector3 inv = body_->body->getInvInertiaDiagLocal();
  auto invert = [](float v) { return v != 0 ? 1.0f / v : 0.0f; };
  return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

void Rigidbody::setInertiaTensor(Vector3 t) {
  inertiaTensor_ = t;
  inertiaSet_ = true;
  if (PhysicsWorldImpl* w = WorldOf(body_)) w->ApplyMassProps(*body_);
}

Vector3 Rigidbody::position() const {
  PhysicsWorldImpl* w = WorldOf(body_);
  return w ? w->BodyPosition(*body_) : transform()->position();
}

Quaternion Rigidbody::rotation() const {
  PhysicsWorldImpl* w = WorldOf(body_);
  return w ? w->BodyRotation(*body_) : transform()->rotation();
}

void Rigidbody::setPosition(Vector3 p) {
  PhysicsWorldImpl* w = WorldOf(body_);
  if (!w) {
    transform()->setPosition(p);
    return;
  }
  // The current rotation is passed along so that just the position changes; WriteBack then brings
  // the transform into line at once instead of after the next step.
  w->TeleportBody(*body_, p, w->BodyRotation(*body_), false);
  w->WriteBack(*body_);
}

void Rigidbody::setRotation(Quaternion q) {
  PhysicsWorldImpl* w = WorldOf(body_);
  if (!w) {
    transform()->setRotation(q);
    return;
  }
  w->TeleportBody(*body_, w->BodyPosition(*body_), q.normalized(), false);
  w->WriteBack(*body_);
}

// For a kinematic body this just records a target, and a later call before it is used replaces it.
// Other bodies jump there immediately.
void Rigidbody::MovePosition(Vector3 p) {
  if (body_ && isKinematic_) {
    body_->hasMovePosition = true;
    body_->movePosition = p;
    return;
  }
  setPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (body_ && isKinematic_) {
    body_->hasMoveRotation = true;
    body_->moveRotation = q.normalized();
    return;
  }
  setRotation(q);
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  btRigidBody& b = *body_->body;
  btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(v); break;
    // Bullet divides by mass, so multiplying first cancels it: with mass 2, an acceleration of 3
    // becomes a force of 6 and yields 3 again. VelocityChange does the same with an impulse.
    case ForceMode::Acceleration: b.applyCentralForce(v * mass_); break;
    case ForceMode::Impulse: b.applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(v * mass_); break;
  }
  if (f.sqrMagnitude() > 0) b.activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
  // Unlike AddForce this needs the body's current pose for the lever arm, so it goes through
  // WorldOf.
  if (!WorldOf(body_) || isKinematic_) return;
  btRigidBody& b = *body_->body;
  // Offset from the centre of mass; a force applied off centre also turns the body.
  btVector3 rel = ToBt(p) - b.getWorldTransform().getOrigin();
  btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force: b.applyForce(v, rel); break;
    case ForceMode::Acceleration: b.applyForce(v * mass_, rel); break;
    case ForceMode::Impulse: b.applyImpulse(v, rel); break;
    case ForceMode::VelocityChange: b.applyImpulse(v * mass_, rel); break;
  }
  if (f.sqrMagnitude() > 0) b.activate(true);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  btRigidBody& b = *body_->body;
  btVector3 v = ToBt(t);
  switch (mode) {
    case ForceMode::Force: b.applyTorque(v); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(v); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Mass-free modes scale by the body's inertia about the torque's axis.
      btVector3 local = v * b.getWorldTransform().getBasis();
      btVector3 inv = b.getInvInertiaDiagLocal();
      // Dividing by the inverse multiplies by the inertia: 3 with an inverse of 0.5 gives 6, which
      // Bullet turns back into 3. Axes with an inverse of 0 get no torque.
      auto scale = [](float t0, float i) { return i != 0 ? t0 / i : 0.0f; };
      btVector3 scaled(scale(local.x(), inv.x()), scale(local.y(), inv.y()), scale(local.z(), inv.z()));
      btVector3 world = b.getWorldTransform().getBasis() * scaled;
      if (mode == ForceMode::Acceleration) b.applyTorque(world);
      else b.applyTorqueImpulse(world);
      break;
    }
  }
  if (t.sqrMagnitude() > 0) b.activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) { AddTorque(rotation() * t, mode); }

Vector3 Rigidbody::GetPointVelocity(Vector3 p) const {
  if (!WorldOf(body_)) return pendingVelocity_;
  const btRigidBody& b = *body_->body;
  btVector3 rel = ToBt(p) - b.getWorldTransform().getOrigin();
  // Linear velocity plus spin times offset: spinning at (0, 2, 0), a point 1 unit along x adds (0,
  // 0, -2).
  return FromBt(b.getLinearVelocity() + b.getAngularVelocity().cross(rel));
}

bool Rigidbody::IsSleeping() const { return body_ && body_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (body_ && !isKinematic_) body_->body->activate(true);
}

void Rigidbody::Sleep() {
  if (!body_ || isKinematic_) return;
  // Velocities are cleared first so the body does not resume its old motion when woken. The state
  // is then forced, because the plain setter can refuse the change in some activation states.
  body_->body->setLinearVelocity(btVector3(0, 0, 0));
  body_->body->setAngularVelocity(btVector3(0, 0, 0));
  body_->body->forceActivationState(ISLAND_SLEEPING);
}

}  // namespace vq
