// A wheel of our own on a rigid body: a cast along the body's down axis finds the ground, a spring and
// damper carry the load, and slip curves give the tyre's grip forward and sideways.
//
// Geometry: the wheel hangs below its object's position (plus center) along the body's down axis. At
// full extension its centre is suspensionDistance below that point, at full compression it is at it.
// Each fixed step, before the world integrates:
//  - suspension: compression c (0 at full extension) gives the load
//      F = spring·(c − (1 − targetPosition)·suspensionDistance) + damper·dc/dt   (never pulling),
//    so a body resting on it sinks by its weight over spring below the target position;
//  - slip at the contact point: forwardSlip = (ground speed − wheel surface speed) / |ground speed|,
//    positive when braking, negative when the wheel spins faster than the ground; sidewaysSlip =
//    lateral speed / |forward speed|;
//  - tyre forces = friction curve(slip) × stiffness × load, never more than what stops the slip
//    within the step;
//  - spin: inertia = mass·radius²/2; motor torque drives it, brake torque holds it (never reverses it),
//    the tyre's forward force turns it back.
// Units: N/unit for spring, N·s/unit for damper, N·m for torques, degrees for steerAngle, kg for mass,
// revolutions per minute for rpm.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vq {

class Collider;
class Rigidbody;

/// Suspension spring (N/unit), damper (N·s/unit) and the point where the spring is relaxed, as a
/// fraction of the travel (1 = fully extended, 0 = fully compressed; 0.5 by default).
struct JointSpring {
  float spring = 0;
  float damper = 0;
  float targetPosition = 0;
};

/// Grip coefficient against slip: rises smoothly from (0, 0) to the extremum, falls smoothly to the
/// asymptote and stays there. The coefficient, times stiffness, multiplies the wheel's load.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  /// Coefficient at a slip (odd in slip: the sign follows the slip), before stiffness.
  float Evaluate(float slip) const;
};

struct WheelHit {
  Vector3 point{};           // contact point, world
  Vector3 normal{};          // ground normal, world
  Vector3 forwardDir{};      // tyre's rolling direction on the ground
  Vector3 sidewaysDir{};     // tyre's sideways direction on the ground (to the right)
  Collider* collider = nullptr;
  float force = 0;           // suspension load, N
  float forwardSlip = 0;
  float sidewaysSlip = 0;
};

class WheelCollider : public Component {
 public:
  WheelCollider();
  ~WheelCollider() override;

  /// Units (0.5 by default).
  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r > 0.001f ? r : 0.001f; }
  /// Wheel mass in kg; sets the spin inertia mass·radius²/2. Default 20.
  float mass() const { return mass_; }
  void setMass(float m) { mass_ = m > 0.0001f ? m : 0.0001f; }
  /// Travel of the suspension, units. Default 0.3.
  float suspensionDistance() const { return suspensionDistance_; }
  void setSuspensionDistance(float d) { suspensionDistance_ = d < 0 ? 0 : d; }
  JointSpring suspensionSpring() const { return suspensionSpring_; }
  void setSuspensionSpring(JointSpring s) { suspensionSpring_ = s; }
  WheelFrictionCurve forwardFriction() const { return forwardFriction_; }
  void setForwardFriction(WheelFrictionCurve c) { forwardFriction_ = c; }
  WheelFrictionCurve sidewaysFriction() const { return sidewaysFriction_; }
  void setSidewaysFriction(WheelFrictionCurve c) { sidewaysFriction_ = c; }
  /// Damping of the free-spinning wheel, N·m per rad/s. Default 0.25.
  float wheelDampingRate() const { return wheelDampingRate_; }
  void setWheelDampingRate(float r) { wheelDampingRate_ = r < 0 ? 0 : r; }
  /// Offset of the suspension's top from the object's origin, local units.
  Vector3 center() const { return center_; }
  void setCenter(Vector3 c) { center_ = c; }

  /// N·m; positive drives the wheel forward.
  float motorTorque() const { return motorTorque_; }
  void setMotorTorque(float t) { motorTorque_ = t; }
  /// N·m, always slowing the spin.
  float brakeTorque() const { return brakeTorque_; }
  void setBrakeTorque(float t) { brakeTorque_ = t < 0 ? 0 : t; }
  /// Degrees about the body's up axis; positive turns to the right.
  float steerAngle() const { return steerAngle_; }
  void setSteerAngle(float a) { steerAngle_ = a; }

  /// Spin, revolutions per minute (positive rolling forward).
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  /// The last step's ground contact; false (hit untouched) while in the air.
  bool GetGroundHit(WheelHit& hit) const;
  /// The wheel's centre and its turn (steer, then spin about its axle), world.
  void GetWorldPose(Vector3& pos, Quaternion& quat) const;
  /// The body this wheel pushes: the nearest Rigidbody on this object or above it.
  Rigidbody* attachedRigidbody() const;
  /// Load the suspension carried in the last step, as a mass (N / g).
  float sprungMass() const { return sprungMass_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct PhysicsWorldImpl;
  float radius_ = 0.5f;
  float mass_ = 20;
  float suspensionDistance_ = 0.3f;
  JointSpring suspensionSpring_{35000, 4500, 0.5f};
  WheelFrictionCurve forwardFriction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float wheelDampingRate_ = 0.25f;
  Vector3 center_{};
  float motorTorque_ = 0;
  float brakeTorque_ = 0;
  float steerAngle_ = 0;

  // Simulation state, advanced by the world each fixed step.
  float angularVelocity_ = 0;  // rad/s
  float rpm_ = 0;
  float spinAngle_ = 0;        // degrees
  float compression_ = 0;      // units from full extension
  bool grounded_ = false;
  bool registered_ = false;
  float sprungMass_ = 0;
  WheelHit hit_{};
  ObjectId hitCollider_{};  // resolved on read, so a destroyed ground reads as null
};

}  // namespace vq
