// Value animation for UI motion on Tweeny: move a rectangle, nudge a local x or y, pulse a scale, or
// drive any float. Tweens advance each frame (game time by default, real time on request), use an
// ease-out curve unless told otherwise, and end silently when the object they belong to is destroyed.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace vq {

class RectTransform;
class Transform;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack, OutCubic };

/// A running tween; calls on a finished or killed tween do nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint32_t id) : id_(id) {}
  TweenHandle& OnComplete(std::function<void()> f);
  TweenHandle& SetEase(Ease e);
  TweenHandle& SetUnscaled(bool unscaled = true);
  TweenHandle& SetDelay(float seconds);
  void Kill();
  bool IsActive() const;
  uint32_t id() const { return id_; }

 private:
  uint32_t id_ = 0;
};

class Tween {
 public:
  static constexpr Ease DEFAULT_EASE = Ease::OutQuad;
  /// Drives apply(v) from `from` to `to` over duration seconds while owner lives.
  static TweenHandle Value(Object* owner, float from, float to, float duration, std::function<void(float)> apply);
  static TweenHandle MoveAnchored(RectTransform* rt, Vector2 to, float duration);
  static TweenHandle MoveLocalX(Transform* t, float x, float duration);
  static TweenHandle MoveLocalY(Transform* t, float y, float duration);
  static TweenHandle ScaleTo(Transform* t, Vector3 to, float duration);
  /// Scales up to peak times the current scale and back, over duration seconds in all.
  static TweenHandle ScalePulse(Transform* t, float peak, float duration);
  /// Ends every tween of this owner without finishing it.
  static void Kill(Object* owner);
  static int ActiveCount();
};

}  // namespace vq
