// A body moved by the physics world. Dynamic bodies are integrated by the world and write their pose
// back to the transform after each step; kinematic bodies follow their transform (or MovePosition /
// MoveRotation) and push dynamic bodies out of their way without being pushed back.
// Colliders on this object and on children without a body of their own make up its shape.
// Units: kg, world units, seconds, degrees for angles set through rotations, radians/s for angular
// velocity.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vq {

struct PhysicsBody;

enum class ForceMode {
  Force,           // N, spread over the step: Δv = F·dt / m
  Acceleration,    // units/s², mass ignored: Δv = a·dt
  Impulse,         // N·s, at once: Δv = J / m
  VelocityChange,  // units/s, at once, mass ignored
};

/// Freezing a position axis holds the body's world coordinate on that axis. Freezing a rotation axis
/// stops rotation about that axis of the body itself (its local x, y or z as it turns), so a bike that
/// freezes z keeps its roll while it yaws and pitches freely.
struct RigidbodyConstraints {
  enum : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  /// kg, default 1.
  float mass() const { return mass_; }
  void setMass(float m);
  /// Linear damping per second: each step v *= 1 / (1 + drag·dt). Default 0.
  float drag() const { return drag_; }
  void setDrag(float d) { drag_ = d < 0 ? 0 : d; }
  /// Angular damping per second, same law as drag. Default 0.05.
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
  /// Cap on the angular speed, radians/s. Default 7.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float w) { maxAngularVelocity_ = w < 0 ? 0 : w; }
  /// Gravity applies to this body. Default true.
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool g) { useGravity_ = g; }
  /// Switching kinematic on or off keeps the body where it is; switching it off starts it at rest.
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool k);
  /// RigidbodyConstraints flags (see there for world/local axes).
  int constraints() const { return constraints_; }
  void setConstraints(int c);
  /// Shortcut for all three rotation freezes.
  bool freezeRotation() const { return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation; }
  void setFreezeRotation(bool f);

  /// World units/s.
  Vector3 velocity() const;
  void setVelocity(Vector3 v);
  /// Radians/s about world axes.
  Vector3 angularVelocity() const;
  void setAngularVelocity(Vector3 w);
  /// Local offset of the centre of mass from the object's origin. Until set it is the middle of the
  /// colliders' volume; once set it stays where it was set.
  Vector3 centerOfMass() const;
  void setCenterOfMass(Vector3 c);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  /// Principal moments of inertia, kg·units² (derived from the colliders unless set).
  Vector3 inertiaTensor() const;
  void setInertiaTensor(Vector3 t);

  /// The body's pose in the world (the same as its transform's after each step).
  Vector3 position() const;
  void setPosition(Vector3 p);
  Quaternion rotation() const;
  void setRotation(Quaternion q);
  /// Moves the body to p over the next step: a kinematic body sweeps there, pushing what it meets.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  /// A force at a world point: also turns the body about its centre of mass.
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  /// World-axis torque, N·units (Force) or the matching impulse/velocity modes.
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
  /// Velocity of the body's material at a world point.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct PhysicsWorldImpl;
  PhysicsBody* body_ = nullptr;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = RigidbodyConstraints::None;
  // Values set before the body joins the world wait here.
  Vector3 pendingVelocity_{};
  Vector3 pendingAngularVelocity_{};
  Vector3 centerOfMass_{};
  bool centerOfMassSet_ = false;
  Vector3 inertiaTensor_{};
  bool inertiaSet_ = false;
};

}  // namespace vq
