// A scrolling view: the content rectangle moves under the viewport as the pointer drags it, keeps
// gliding with inertia after release, and is clamped so it never leaves the viewport.
#pragma once
#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace vq {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };
  Ref<RectTransform> content;
  /// The visible area (this object's rectangle when not set).
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  /// Fraction of the speed left after one second of gliding.
  float decelerationRate = 0.135f;
  float scrollSensitivity = 30.0f;
  UIEvent<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void setVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  /// 0..1 per axis: 0 at the left/bottom end of the content, 1 at the right/top end.
  Vector2 normalizedPosition();
  void setNormalizedPosition(Vector2 p);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void setVerticalNormalizedPosition(float v);
  bool isDragging() const { return dragging_; }

  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  RectTransform* View() const;
  /// How far the content must move (canvas units) to sit inside the allowed range.
  Vector2 ClampOffset(Vector2 anchored) const;
  void SetContentPosition(Vector2 p);
  Vector2 velocity_{};
  Vector2 dragStartContent_{}, dragStartPointer_{};
  Vector2 prevPosition_{};
  bool dragging_ = false;
};

}  // namespace vq
