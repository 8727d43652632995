// What a collision callback is told: the other collider and body, how fast they met, where they touch.
//
// After each physics step, pairs that began, kept or stopped touching get OnCollisionEnter/Stay/Exit
// (solid pairs where at least one side is a moving, non-kinematic body) or OnTriggerEnter/Stay/Exit
// with the other collider (a trigger and anything with a body, kinematic or not). They go to every
// component, enabled or not, of each side's collider object and, when different, of its body's
// object, while that object is active. Nothing is sent while either collider is disabled or
// inactive (and no Exit when one goes away), nor for layers set to ignore each other.
#pragma once
#include <vector>

#include "platform/math/Vector.h"

namespace vq {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point{};             // world position of the contact
  Vector3 normal{};            // world normal, pointing from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;        // negative while the shapes overlap
};

/// Handed to OnCollisionEnter/Stay/Exit of the components on each side, seen from that side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;    // the other collider's transform
  /// Velocity of the other side's body relative to this side's body (their linear velocities as
  /// the step of the contact began; a static side counts as still), world units/s.
  Vector3 relativeVelocity{};
  /// Total impulse the contacts carried this step, N·s.
  Vector3 impulse{};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace vq
