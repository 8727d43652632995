// Shapes that take part in collisions, triggers and ray casts. A collider belongs to the nearest
// Rigidbody on its own object or above it (several colliders under one body form one compound shape);
// without one it is a static collider that stays where its transform puts it.
// Sizes are in the collider's local space and scale with the object's lossy scale.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/math/Bounds.h"

namespace vq {

class Rigidbody;
class PhysicsWorld;
struct PhysicsShapeSlot;

class Collider : public Component {
 public:
  ~Collider() override;

  /// A trigger reports overlaps (OnTrigger...) and never pushes anything.
  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool t);
  /// World-space axis-aligned box around the shape.
  Bounds bounds() const;
  /// The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// Shape offset from the object's origin, local units.
  Vector3 center() const { return center_; }
  void setCenter(Vector3 c);
  /// Nearest point of the shape's bounds to p (world).
  Vector3 ClosestPointOnBounds(Vector3 p) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  enum class Shape { Box, Sphere, Capsule };
  explicit Collider(Shape s) : shape_(s) {}
  void ShapeChanged();

 private:
  friend struct PhysicsWorldImpl;
  Shape shape_;
  Vector3 center_{};
  bool isTrigger_ = false;
  PhysicsShapeSlot* slot_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  /// Full edge lengths, local units.
  Vector3 size() const { return size_; }
  void setSize(Vector3 s);

 private:
  friend struct PhysicsWorldImpl;
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  float radius() const { return radius_; }
  void setRadius(float r);

 private:
  friend struct PhysicsWorldImpl;
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(Shape::Capsule) {}
  float radius() const { return radius_; }
  void setRadius(float r);
  /// Full height including both caps, local units.
  float height() const { return height_; }
  void setHeight(float h);
  /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  void setDirection(int d);

 private:
  friend struct PhysicsWorldImpl;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace vq
