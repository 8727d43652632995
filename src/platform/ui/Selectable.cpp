/*
 * Tracks whether a control is hovered, pressed and interactable, and tints its target graphic to
 * match. The pointer handlers change a flag and then call UpdateTint, which works out the colour
 * afresh from the current state.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace vq {

void Selectable::setInteractable(bool i) {
  interactable_ = i;
  // Dropping the press keeps the pressed colour from returning when the control is made
  // interactable again.
  if (!i) pressed_ = false;
  UpdateTint();
}

// A CanvasGroup on this object or on an ancestor can block it. This is looked up on demand, so a
// change to a group reaches the tint at the next UpdateTint.
bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
  return true;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  pressed_ = false;
  hovered_ = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; UpdateTint(); }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; UpdateTint(); }
void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
  UpdateTint();
}
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; UpdateTint(); }

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  // Order decides: disabled beats pressed, and pressed beats hovered.
  Color c = !IsInteractable() ? colors.disabledColor
            : pressed_        ? colors.pressedColor
            : hovered_        ? colors.highlightedColor
                              : colors.normalColor;
  g->setTint(c * colors.colorMultiplier);
}

}  // namespace vq
