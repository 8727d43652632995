/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and handle rectangles.
 * Pointer presses and drags become a 0..1 fraction in SetFromPointer, which setNormalizedValue
 * scales to the range. Every change of value ends in Set, which limits it, redraws and then
 * notifies.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace vq {

// An empty or inverted range reads as 0, which also avoids dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * Mathf::Clamp01(t)); }

void Slider::Set(float v, bool notify) {
  // NaN would pass through the clamp, so non-finite input falls back to the minimum.
  if (!std::isfinite(v)) v = min_;
  v = Mathf::Clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (whole_) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, since a new minimum or maximum moves the fraction.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  int axis = vertical ? 1 : 0;
  auto along = [&](Vector2 base, float v) {
    if (axis == 0) base.x = v;
    else base.y = v;
    return base;
  };
  if (RectTransform* f = fillRect.get()) {
    Vector2 mn = f->anchorMin(), mx = f->anchorMax();
    // Reversed directions fill from the far end: t = 0.25 spans anchors 0.75 to 1.
    f->setAnchors(along(mn, reverse ? 1 - t : 0), along(mx, reverse ? 1 : t));
  }
  if (RectTransform* h = handleRect.get()) {
    float p = reverse ? 1 - t : t;
    h->setAnchors(along(h->anchorMin(), p), along(h->anchorMax(), p));
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  if (!IsInteractable()) return;
  // Measured in the handle's parent (the sliding area) when there is a handle, else the slider.
  RectTransform* area = handleRect && handleRect->parent() ? dynamic_cast<RectTransform*>(handleRect->parent()) : nullptr;
  if (!area) area = dynamic_cast<RectTransform*>(transform());
  if (!area) return;
  Vector2 p = area->CanvasToLocal(e.canvasPosition());
  Rect r = area->rect();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  float t = vertical ? (r.height > 0 ? (p.y - r.y) / r.height : 0) : (r.width > 0 ? (p.x - r.x) / r.width : 0);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  // A pointer dragged past the area gives t outside 0..1; the clamp in setNormalizedValue pins it
  // to the end.
  setNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e);
}
void Slider::OnBeginDrag(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

}  // namespace vq
