/*
 * Stores the pose relative to the parent and derives world values from it on demand. A change
 * marks the whole subtree dirty, and the next world read rebuilds the cached matrix and rotation,
 * asking the parents first. World setters convert into the parent's space and end in the local
 * setters, so marking happens in one place. SetParent and Detach keep parent_ and the parent's
 * child list in step.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/GameObject.h"

namespace vq {
namespace {
// Scaling the rotation's columns applies scale first, then rotation, then translation: with no
// rotation and s.x = 2, the point (1, 0, 0) lands at p + (2, 0, 0).
glm::mat4 compose(Vector3 p, Quaternion q, Vector3 s) {
  glm::mat4 m = glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(p.x, p.y, p.z, 1.0f);
  return m;
}
}  // namespace

void Transform::MarkDirty() {
  ++version_;
  if (!dirty_) {
    dirty_ = true;
  }
  // Goes on to the children even if this transform was already dirty, because their version_ has
  // to rise on every change.
  for (Transform* c : children_) c->MarkDirty();
  OnTransformChanged();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    glm::mat4 local = compose(localPosition_, localRotation_, localScale_);
    if (parent_) {
      world_ = parent_->localToWorldMatrix() * local;
      // Rotation is cached as its own quaternion product, since world_ has scale mixed into its
      // axes; normalizing stops rounding errors from building up along the chain.
      worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::localToParentMatrix() const { return compose(localPosition_, localRotation_, localScale_); }

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  const glm::mat4& m = localToWorldMatrix();
  return {m[3].x, m[3].y, m[3].z};
}

void Transform::setPosition(Vector3 p) {
  // With an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored as
  // local (2, 0, 0).
  setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  // Called only to refresh worldRotation_ if it is stale.
  localToWorldMatrix();
  return worldRotation_;
}

void Transform::setRotation(Quaternion q) {
  // Solves parent * local = q for the local rotation.
  setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  // Multiplies scales axis by axis and ignores rotation, so it is only approximate below a rotated
  // child of an unevenly scaled parent.
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  glm::vec4 r = localToWorldMatrix() * glm::vec4(p.x, p.y, p.z, 1.0f);
  return {r.x, r.y, r.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  glm::vec4 r = worldToLocalMatrix() * glm::vec4(p.x, p.y, p.z, 1.0f);
  return {r.x, r.y, r.z};
}

Vector3 Transform::TransformVector(Vector3 v) const {
  // w = 0 leaves the translation column out; the point versions use w = 1 to include it.
  glm::vec4 r = localToWorldMatrix() * glm::vec4(v.x, v.y, v.z, 0.0f);
  return {r.x, r.y, r.z};
}

void Transform::Translate(Vector3 d, bool worldSpace) {
  setPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
  Quaternion q = Quaternion::Euler(e);
  // A world-space turn is multiplied on the left of the world rotation, a local one on the right
  // of the local rotation.
  if (worldSpace) setRotation(q * rotation());
  else setLocalRotation(localRotation_ * q);
}

void Transform::Rotate(Vector3 axis, float angle, bool worldSpace) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  if (worldSpace) setRotation(q * rotation());
  else setLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 d = target - position();
  // Within a distance of about 1e-6 there is no usable direction, so the rotation is left alone.
  if (d.sqrMagnitude() > 1e-12f) setRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::Find(const std::string& n) const {
  for (Transform* c : children_)
    if (c->gameObject()->name() == n) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the removal, so the upper limit is the last place: with 3 children, index 5
  // becomes 2. SetAsLastSibling relies on this with its huge index.
  i = std::clamp(i, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + i, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

void Transform::Detach() {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  // Refuses a parent from its own subtree: such a cycle would make MarkDirty and the matrix
  // rebuild recurse without end.
  if (p == parent_ || p == this || (p && p->IsChildOf(this))) return;
  // The world pose must be read before Detach, while the old parent chain can still be walked.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  Detach();
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = p ? p->InverseTransformPoint(wp) : wp;
    localRotation_ = p ? (Quaternion::Inverse(p->rotation()) * wr).normalized() : wr;
    Vector3 ps = p ? p->lossyScale() : Vector3::one();
    // Divides by the new parent's scale: world 6 under a parent of 2 gives local 3. An axis where
    // the parent's scale is 0 gets 0 instead of a division by zero.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
  }
  MarkDirty();
  gameObject()->OnParentChanged();
}

}  // namespace vq
