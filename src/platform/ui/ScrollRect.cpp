/*
 * Moves a content rectangle under a viewport. Dragging, the wheel, gliding and the normalized
 * setters all end in SetContentPosition, which holds the disabled axes still and raises
 * onValueChanged only on a real change. ClampOffset tells how far a proposed position must be
 * corrected, measured in the view's local space. LateUpdate runs on unscaled time: it measures
 * speed during a drag, spends it after release, and then pulls back content that no longer fits
 * the range.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/Time.h"

namespace vq {
namespace {
/// The content's rectangle in the view's local space.
Rect ContentInView(const RectTransform* content, const RectTransform* view) {
  auto c = content->GetWorldCorners();
  Vector2 a = view->CanvasToLocal({c[0].x, c[0].y}), b = view->CanvasToLocal({c[2].x, c[2].y});
  // Corners 0 and 2 are opposite ones; min and abs keep the size positive even when a negative
  // scale swaps them.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
}  // namespace

RectTransform* ScrollRect::View() const {
  return viewport ? viewport.get() : dynamic_cast<RectTransform*>(transform());
}

Vector2 ScrollRect::ClampOffset(Vector2 anchored) const {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v || movementType != MovementType::Clamped) return {};
  Rect cr = ContentInView(c, v);
  // The content has not moved yet, so its current rectangle is shifted by the difference to test
  // the proposed position.
  Vector2 shift = anchored - c->anchoredPosition();
  cr.x += shift.x;
  cr.y += shift.y;
  Rect vr = v->rect();
  Vector2 off{};
  if (horizontal) {
    if (cr.width <= vr.width) off.x = vr.xMin() - cr.xMin();
    else if (cr.xMin() > vr.xMin()) off.x = vr.xMin() - cr.xMin();
    else if (cr.xMax() < vr.xMax()) off.x = vr.xMax() - cr.xMax();
  }
  if (vertical) {
    // Content shorter than the view is pinned to the top edge, as narrower content is to the left.
    // Otherwise a gap is closed: with the view's top at 50 and the content's at 30, the offset is
    // 20 upward.
    if (cr.height <= vr.height) off.y = vr.yMax() - cr.yMax();
    else if (cr.yMax() < vr.yMax()) off.y = vr.yMax() - cr.yMax();
    else if (cr.yMin() > vr.yMin()) off.y = vr.yMin() - cr.yMin();
  }
  return off;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p == cur) return;
  c->setAnchoredPosition(p);
  onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v) return {};
  Rect cr = ContentInView(c, v), vr = v->rect();
  auto norm = [](float viewMin, float contentMin, float contentSize, float viewSize) {
    float range = contentSize - viewSize;
    // Content that fits has no range and reports 0, which also avoids a division by zero. Content
    // of 300 in a view of 100 that starts 50 before the view's edge gives 50 / 200 = 0.25.
    return range > 0 ? Mathf::Clamp01((viewMin - contentMin) / range) : 0.0f;
  };
  return {norm(vr.xMin(), cr.xMin(), cr.width, vr.width), norm(vr.yMin(), cr.yMin(), cr.height, vr.height)};
}

void ScrollRect::setNormalizedPosition(Vector2 p) {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v) return;
  Rect cr = ContentInView(c, v), vr = v->rect();
  Vector2 pos = c->anchoredPosition();
  // The inverse of normalizedPosition: it finds where the content's edge must lie and adds the
  // distance from where it lies now. An axis whose content fits keeps its position.
  if (cr.width > vr.width) pos.x += (vr.xMin() - Mathf::Clamp01(p.x) * (cr.width - vr.width)) - cr.xMin();
  if (cr.height > vr.height) pos.y += (vr.yMin() - Mathf::Clamp01(p.y) * (cr.height - vr.height)) - cr.yMin();
  velocity_ = {};
  SetContentPosition(pos);
}

void ScrollRect::setVerticalNormalizedPosition(float v) { setNormalizedPosition({normalizedPosition().x, v}); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content || !View()) return;
  dragging_ = true;
  velocity_ = {};
  dragStartContent_ = content->anchoredPosition();
  dragStartPointer_ = View()->CanvasToLocal(e.canvasPosition());
  prevPosition_ = dragStartContent_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content || !View()) return;
  Vector2 p = View()->CanvasToLocal(e.canvasPosition());
  // Measured from the start of the drag, not from the last event, so clamping builds up no error
  // and the content stays tied to the point where it was grabbed.
  Vector2 pos = dragStartContent_ + (p - dragStartPointer_);
  SetContentPosition(pos + ClampOffset(pos));
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  Vector2 d = e.scrollDelta * scrollSensitivity;
  // In a view that scrolls only sideways, the vertical wheel amount is turned into movement along
  // x.
  if (!vertical) d = {d.y != 0 ? -d.y : d.x, 0};
  Vector2 pos = content->anchoredPosition() + Vector2{d.x, -d.y};
  velocity_ = {};
  SetContentPosition(pos + ClampOffset(pos));
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  // The speed below is a division by dt, so a frame without elapsed time is skipped.
  if (dt <= 0) return;
  Vector2 pos = c->anchoredPosition();
  if (dragging_) {
    if (inertia) {
      Vector2 v = (pos - prevPosition_) / dt;
      // Blending evens out jumps in pointer speed: at a dt of 0.02 the new reading counts for one
      // fifth.
      velocity_ = Vector2::Lerp(velocity_, v, dt * 10);
    }
  } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
    // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, about 0.37 of
    // the speed is left after half a second however many frames that took.
    float keep = std::pow(decelerationRate, dt);
    velocity_ *= keep;
    // Decay by a factor only creeps toward zero, so below one unit per second the axis is stopped.
    if (std::abs(velocity_.x) < 1) velocity_.x = 0;
    if (std::abs(velocity_.y) < 1) velocity_.y = 0;
    Vector2 next = pos + velocity_ * dt;
    Vector2 off = ClampOffset(next);
    // An axis that reached its limit loses its speed, while the other may glide on.
    if (off.x != 0) velocity_.x = 0;
    if (off.y != 0) velocity_.y = 0;
    SetContentPosition(next + off);
  } else if (!inertia) {
    velocity_ = {};
  }
  if (!dragging_) {
    // Content that shrank or grew is brought back inside.
    Vector2 now = c->anchoredPosition();
    Vector2 off = ClampOffset(now);
    if (off.x != 0 || off.y != 0) SetContentPosition(now + off);
  }
  // Stored last, after all moves of this frame, as the base for the next speed reading.
  prevPosition_ = c->anchoredPosition();
}

}  // namespace vq
