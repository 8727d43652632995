// The wheel model: suspension from a cast along the body's down axis, tyre forces from slip curves
// scaled by the load, and the wheel's own spin. Runs before the world integrates, adding forces to
// the bodies the wheels carry.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace vq {

namespace {

// Below this contact speed slip is measured against it, so a wheel at rest does not divide by zero.
constexpr float kSlipSpeedFloor = 0.5f;
// Stiffness is divided by game values that may start at zero; keep the product finite.
constexpr float kMaxStiffness = 1e4f;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float xe = std::max(extremumSlip, 1e-6f);
  float v;
  if (s <= xe) {
    float t = 1 - s / xe;
    v = extremumValue * (1 - t * t);  // leaves the origin rising, flat at the extremum
  } else if (asymptoteSlip > xe && s < asymptoteSlip) {
    float t = (s - xe) / (asymptoteSlip - xe);
    float smooth = t * t * (3 - 2 * t);  // flat at both ends
    v = extremumValue + (asymptoteValue - extremumValue) * smooth;
  } else {
    v = asymptoteValue;
  }
  return slip < 0 ? -v : v;
}

void PhysicsWorldImpl::UpdateWheels(float dt) {
  for (Rigidbody* rb : bodyOrder) rb->body_->groundedWheels = 0;
  // Grounded counts first: wheels on one body share the sideways stopping limit.
  std::vector<PhysicsBody*>& owners = wheelOwners;
  owners.assign(wheels.size(), nullptr);
  for (size_t i = 0; i < wheels.size(); ++i) {
    Rigidbody* rb = wheels[i]->attachedRigidbody();
    owners[i] = rb ? rb->body_ : nullptr;
    if (owners[i] && wheels[i]->grounded_) owners[i]->groundedWheels++;
  }
  for (size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider& w = *wheels[i];
    if (owners[i] && !owners[i]->rb->isKinematic()) {
      UpdateWheel(w, *owners[i], dt);
    } else {
      w.grounded_ = false;
      w.hitCollider_ = {};
    }
  }
}

void PhysicsWorldImpl::UpdateWheel(WheelCollider& w, PhysicsBody& b, float dt) {
  btRigidBody& body = *b.body;
  Quaternion bodyRot = BodyRotation(b);
  Vector3 up = bodyRot * Vector3::up();
  Vector3 top = w.transform()->TransformPoint(w.center_);
  float travel = w.suspensionDistance_;
  float reach = travel + w.radius_;
  float inertia = 0.5f * w.mass_ * w.radius_ * w.radius_;

  int wheelLayer = w.gameObject()->layer();
  std::vector<RayHitInfo>& hits = wheelHits;
  hits.clear();
  CastRay(top, -up, reach,
          [&](Collider* c, const btCollisionObject* o) {
            if (o == b.body.get() || c->isTrigger()) return false;
            return LayersCollide(wheelLayer, c->gameObject()->layer());
          },
          hits, true);

  float omega = w.angularVelocity_;
  // Motor and free-spin damping act whether or not the wheel touches anything.
  omega += w.motorTorque_ * dt / inertia;
  omega -= omega * std::min(1.0f, w.wheelDampingRate_ * dt / inertia);

  if (hits.empty()) {
    w.grounded_ = false;
    w.hitCollider_ = {};
    w.compression_ = 0;
    w.sprungMass_ = 0;
    float brake = w.brakeTorque_ * dt / inertia;
    omega = std::fabs(omega) <= brake ? 0.0f : omega - Sign(omega) * brake;
    w.angularVelocity_ = omega;
    w.rpm_ = omega * 60.0f / (2.0f * Mathf::PI);
    w.spinAngle_ = Mathf::Repeat(w.spinAngle_ + omega * dt * Mathf::Rad2Deg, 360.0f);
    return;
  }

  const RayHitInfo& hit = hits.front();
  float dist = hit.distance;
  Vector3 point = top - up * dist;
  Vector3 normal = hit.normal.normalized();
  float rawCompression = reach - dist;
  float compression = std::clamp(rawCompression, 0.0f, travel);
  w.compression_ = compression;

  // Velocity of the tyre's contact relative to whatever it stands on.
  btVector3 comWorld = body.getWorldTransform().getOrigin();
  btVector3 rel = ToBt(point) - comWorld;
  Vector3 v = FromBt(body.getLinearVelocity() + body.getAngularVelocity().cross(rel));
  PhysicsBody* ground = nullptr;
  if (Rigidbody* grb = hit.collider->attachedRigidbody()) {
    ground = grb->body_;
    if (ground) {
      btVector3 grel = ToBt(point) - ground->body->getWorldTransform().getOrigin();
      v -= FromBt(ground->body->getLinearVelocity() + ground->body->getAngularVelocity().cross(grel));
    }
  }

  // Suspension: spring about its relaxed point, damper on the rate of compression.
  const JointSpring& js = w.suspensionSpring_;
  float relaxed = (1.0f - std::clamp(js.targetPosition, 0.0f, 1.0f)) * travel;
  float compressionRate = -Vector3::Dot(v, up);
  // The damper may at most stop the compression within the step, so a light body on a strong damper
  // settles instead of being thrown back and forth.
  int sharing = std::max(1, b.groundedWheels);
  float invNormal = body.computeImpulseDenominator(ToBt(point), ToBt(up));
  float damping = js.damper * compressionRate;
  if (invNormal > 0) {
    float stopDamp = std::fabs(compressionRate) / invNormal / dt / static_cast<float>(sharing);
    damping = std::clamp(damping, -stopDamp, stopDamp);
  }
  float load = js.spring * (compression - relaxed) + damping;
  if (rawCompression > travel) load += js.spring * (rawCompression - travel) * 4.0f;  // bump stop
  load = std::max(load, 0.0f);

  Quaternion steer = Quaternion::AngleAxis(w.steerAngle_, up);
  Vector3 heading = steer * (bodyRot * Vector3::forward());
  Vector3 fwd = (heading - normal * Vector3::Dot(heading, normal)).normalized();
  if (fwd.sqrMagnitude() < 0.5f) fwd = heading;
  Vector3 side = Vector3::Cross(normal, fwd).normalized();

  float vLong = Vector3::Dot(v, fwd);
  float vLat = Vector3::Dot(v, side);
  float slipSpeed = std::max(std::fabs(vLong), kSlipSpeedFloor);
  float slipVel = vLong - omega * w.radius_;  // positive when the ground outruns the tread
  float forwardSlip = slipVel / slipSpeed;
  float sidewaysSlip = vLat / slipSpeed;

  const WheelFrictionCurve& ff = w.forwardFriction_;
  const WheelFrictionCurve& sf = w.sidewaysFriction_;
  float fStiff = std::isfinite(ff.stiffness) ? std::clamp(ff.stiffness, 0.0f, kMaxStiffness) : kMaxStiffness;
  float sStiff = std::isfinite(sf.stiffness) ? std::clamp(sf.stiffness, 0.0f, kMaxStiffness) : kMaxStiffness;

  // Forward: never more impulse than stops the slip between tread and ground within this step (the
  // body's grounded wheels share that limit, or together they would overshoot and rattle).
  float bodyInvLong = body.computeImpulseDenominator(ToBt(point), ToBt(fwd));
  float invLong = bodyInvLong * static_cast<float>(sharing) + w.radius_ * w.radius_ / inertia;
  float stopLong = std::fabs(slipVel) / invLong / dt;
  float fLong = -Sign(forwardSlip) * std::min(std::fabs(ff.Evaluate(forwardSlip)) * fStiff * load, stopLong);

  // Sideways: the body's wheels share the impulse that would stop the contact sliding.
  float bodyInvLat = body.computeImpulseDenominator(ToBt(point), ToBt(side));
  float stopLat = bodyInvLat > 0 ? std::fabs(vLat) / bodyInvLat / dt / static_cast<float>(sharing) : 0.0f;
  float fLat = -Sign(sidewaysSlip) * std::min(std::fabs(sf.Evaluate(sidewaysSlip)) * sStiff * load, stopLat);

  Vector3 force = normal * load + fwd * fLong + side * fLat;
  body.applyForce(ToBt(force), rel);
  body.activate(true);
  if (ground && !ground->rb->isKinematic()) {
    btVector3 grel = ToBt(point) - ground->body->getWorldTransform().getOrigin();
    ground->body->applyForce(ToBt(-force), grel);
    ground->body->activate(true);
  }

  // The tread force turns the wheel back; the brake then holds it without reversing it.
  omega -= fLong * w.radius_ * dt / inertia;
  float brake = w.brakeTorque_ * dt / inertia;
  omega = std::fabs(omega) <= brake ? 0.0f : omega - Sign(omega) * brake;

  w.angularVelocity_ = omega;
  w.rpm_ = omega * 60.0f / (2.0f * Mathf::PI);
  w.spinAngle_ = Mathf::Repeat(w.spinAngle_ + omega * dt * Mathf::Rad2Deg, 360.0f);
  w.grounded_ = true;
  w.sprungMass_ = load / std::max(1e-3f, std::fabs(gravity.y));
  w.hitCollider_ = hit.collider->id();
  WheelHit& h = w.hit_;
  h.point = point;
  h.normal = normal;
  h.forwardDir = fwd;
  h.sidewaysDir = side;
  h.force = load;
  h.forwardSlip = forwardSlip;
  h.sidewaysSlip = sidewaysSlip;
  h.collider = nullptr;
}

}  // namespace vq
