// The part of the home screen where a drag turns the showroom camera: pressing it starts the drag,
// letting go ends it.
#pragma once
#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"

namespace vq {

class MouseOrbit;

class OrbitDragArea : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Ref<MouseOrbit> orbit;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnDisable() override;
};

}  // namespace vq
