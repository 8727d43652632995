// Position, rotation and scale of a GameObject relative to its parent, with world-space views.
#pragma once
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vq {

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override = default;

  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  /// First direct child with this name, or null.
  Transform* Find(const std::string& name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* root();
  bool IsChildOf(const Transform* p) const;

  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 v) { localPosition_ = v; MarkDirty(); }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q) { localRotation_ = q.normalized(); MarkDirty(); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s) { localScale_ = s; MarkDirty(); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void setPosition(Vector3 p);
  Quaternion rotation() const;
  void setRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q) { setPosition(p); setRotation(q); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  /// Local direction to world direction (rotation only).
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  /// Local point to world point (scale, rotation and position).
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  /// Local vector to world vector (scale and rotation, no position).
  Vector3 TransformVector(Vector3 v) const;

  void Translate(Vector3 d, bool worldSpace = false);
  void Rotate(Vector3 eulers, bool worldSpace = false);
  void Rotate(Vector3 axis, float angle, bool worldSpace = false);
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());

  const glm::mat4& localToWorldMatrix() const;
  /// Local position, rotation and scale as one matrix (this object to its parent).
  glm::mat4 localToParentMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  /// Bumped on every change of this transform or an ancestor, so caches can tell when to refresh.
  uint64_t version() const { return version_; }

 protected:
  virtual void OnTransformChanged() {}

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void Detach();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  mutable glm::mat4 world_{1.0f};
  mutable Quaternion worldRotation_{};
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
};

}  // namespace vq
