/*
 * Raises press, release and click events from pointer input, on top of the state that Selectable
 * keeps.
 */
#include "platform/ui/Button.h"

namespace vq {

void Button::Click() {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) onPress.Invoke();
}

void Button::OnPointerUp(PointerEventData& e) {
  // Read before the base class handles the release.
  bool wasPressed = isPressed();
  Selectable::OnPointerUp(e);
  if (wasPressed) onRelease.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

}  // namespace vq
