#include "game/garage/OrbitDragArea.h"

#include "game/garage/MouseOrbit.h"

namespace vq {

void OrbitDragArea::OnPointerDown(PointerEventData&) {
  if (MouseOrbit* o = orbit.get()) o->SetDrag(true);
}

void OrbitDragArea::OnPointerUp(PointerEventData&) {
  if (MouseOrbit* o = orbit.get()) o->SetDrag(false);
}

// A drag area hidden under a finger must not leave the camera held.
void OrbitDragArea::OnDisable() {
  if (MouseOrbit* o = orbit.get()) o->SetDrag(false);
}

}  // namespace vq
