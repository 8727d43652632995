// The on-screen steering wheel: the thumb turns it by dragging sideways; the wheel's angle is the
// steering (a quarter turn either way is full lock) and letting go springs it back to the centre.
#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"

namespace vq::content {

class SteeringWheelControl : public Component,
                             public IPointerDownHandler,
                             public IDragHandler,
                             public IPointerUpHandler {
 public:
  /// Canvas units of sideways drag for full lock.
  static constexpr float FULL_LOCK_DRAG = 110;
  static constexpr float FULL_LOCK_DEGREES = 90;

  std::function<void(float)> steer;  // the input system's Steer
  std::function<void()> release;     // the input system's SteerUp
  float value = 0;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void Apply(float v);
  float startX_ = 0;
};

}  // namespace vq::content
