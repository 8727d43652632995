/*
 * Registers a collider with the physics world while it is enabled, passes shape edits on to that
 * world, and works out world-space bounds. The link is slot_: while it is null, edits just stay in
 * the fields and no world is told. Setters compare first, so writing the same value again triggers
 * no shape update. The bounds are computed from the transform and the fields, so they need no
 * registration.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace vq {

Collider::~Collider() {
  if (slot_) slot_->world->ForgetCollider(this);
}

void Collider::OnEnable() {
  if (Engine* e = Engine::current()) e->service<PhysicsWorld>().impl().AddCollider(this);
}

void Collider::OnDisable() {
  if (slot_) slot_->world->RemoveCollider(this);
}

// Looks the world up without creating one and does not test slot_, so the world is told even if
// the collider is no longer registered.
void Collider::OnDestroy() {
  if (Engine* e = Engine::current())
    if (PhysicsWorld* w = e->findService<PhysicsWorld>()) w->impl().ForgetCollider(this);
}

void Collider::ShapeChanged() {
  if (slot_) slot_->world->ColliderChanged(this);
}

void Collider::setIsTrigger(bool t) {
  if (t == isTrigger_) return;
  isTrigger_ = t;
  ShapeChanged();
}

void Collider::setCenter(Vector3 c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

// Registered colliders get the physics world's answer; otherwise the parents are searched.
Rigidbody* Collider::attachedRigidbody() const {
  if (slot_) return PhysicsWorldImpl::OwningBody(const_cast<Collider*>(this));
  return GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
  Transform* t = transform();
  Quaternion q = t->rotation();
  Vector3 s = t->lossyScale();
  // Mirrored objects have negative scale, which would give negative extents.
  s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  Vector3 c = t->TransformPoint(center_);
  Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
  Bounds b;
  b.center = c;
  switch (shape_) {
    case Shape::Box: {
      Vector3 size = static_cast<const BoxCollider*>(this)->size();
      Vector3 half = Vector3::Scale({std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}, s) * 0.5f;
      // Projects the rotated half edges onto a world axis: a 2x2x2 box turned 45 degrees about y
      // reaches 0.707 + 0.707 = 1.414 along x.
      for (int i = 0; i < 3; ++i)
        b.extents[i] = std::fabs(axes[0][i]) * half.x + std::fabs(axes[1][i]) * half.y + std::fabs(axes[2][i]) * half.z;
      break;
    }
    case Shape::Sphere: {
      float r = std::fabs(static_cast<const SphereCollider*>(this)->radius()) * std::max({s.x, s.y, s.z});
      b.extents = {r, r, r};
      break;
    }
    case Shape::Capsule: {
      const auto* cap = static_cast<const CapsuleCollider*>(this);
      // setDirection stores any int, so the clamp keeps the indexing below in range.
      int axis = std::clamp(cap->direction(), 0, 2);
      float r = std::fabs(cap->radius()) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      // Half the core segment without the caps: height 2 and radius 0.5 leave 1 - 0.5 = 0.5. A
      // height below the diameter gives 0, which is a sphere.
      float halfLine = std::max(std::fabs(cap->height()) * s[axis] * 0.5f - r, 0.0f);
      for (int i = 0; i < 3; ++i) b.extents[i] = std::fabs(axes[axis][i]) * halfLine + r;
      break;
    }
  }
  return b;
}

Vector3 Collider::ClosestPointOnBounds(Vector3 p) const {
  Bounds b = bounds();
  Vector3 lo = b.min(), hi = b.max();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

void BoxCollider::setSize(Vector3 s) {
  if (s == size_) return;
  size_ = s;
  ShapeChanged();
}

void SphereCollider::setRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::setRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  if (h == height_) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::setDirection(int d) {
  if (d == direction_) return;
  direction_ = d;
  ShapeChanged();
}

}  // namespace vq
