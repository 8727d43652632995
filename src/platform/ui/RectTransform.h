// The transform of UI objects: a rectangle placed against its parent's rectangle by anchors and a pivot.
// Canvas units have y upward; a canvas's own rectangle spans its whole scaled screen.
#pragma once
#include <array>

#include "platform/core/Transform.h"
#include "platform/ui/UiTexture.h"

namespace vq {

class RectTransform : public Transform {
 public:
  /// Anchors in fractions of the parent's rectangle (0,0 bottom-left, 1,1 top-right).
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  void setAnchorMin(Vector2 a);
  void setAnchorMax(Vector2 a);
  void setAnchors(Vector2 min, Vector2 max);
  /// The point the rectangle is placed, scaled and rotated about, in fractions of its own size.
  Vector2 pivot() const { return pivot_; }
  void setPivot(Vector2 p);
  /// Offset of the pivot from the anchor reference point, in canvas units.
  Vector2 anchoredPosition() const;
  void setAnchoredPosition(Vector2 p);
  /// Size beyond the distance between the anchors (the plain size when both anchors meet).
  Vector2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vector2 s);
  /// Sets the size along one axis (0 = x, 1 = y), keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  /// Anchors at the parent's edges, no offsets: fills the parent.
  void StretchToParent();

  /// The rectangle in this object's local space (the pivot is at the origin).
  Rect rect() const;
  /// Corners in canvas units: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  /// Whether a canvas-space point lies inside the rotated and scaled rectangle.
  bool ContainsCanvasPoint(Vector2 p) const;
  /// A canvas-space point in this rectangle's local space (pivot at the origin).
  Vector2 CanvasToLocal(Vector2 p) const;

  /// Brings the local position up to date with the parent's rectangle (after a parent resize).
  void Refresh() const;
  /// Refreshes this rectangle and everything below it.
  void RefreshTree() const;
  /// Bumped when the size, anchors or pivot change (graphics rebuild their meshes then).
  uint64_t geometryVersion() const;

 private:
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;
  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 cachedReference_{};  // the anchor reference the local position was last placed against
  mutable Vector2 lastSize_{-1, -1};
  mutable const Transform* cachedParent_ = nullptr;
  mutable uint64_t geometryVersion_ = 1;
};

/// The RectTransform of an object, added (replacing the plain transform) if it has none.
RectTransform* EnsureRectTransform(GameObject* go);
/// A new UI object under parent with a RectTransform.
GameObject* CreateUIObject(const std::string& name, Transform* parent);

}  // namespace vq
