/*
 * Holds an on/off state, shows it by activating a graphic's object, and keeps grouped toggles
 * exclusive. Clicks and setters go through Set, which may refuse to switch off, then has the group
 * turn the others off before raising its own event.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace vq {

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* g = group_.get();
  // The last toggle on in a group that may not be empty stays on.
  if (!on && isOn_ && g && !g->allowSwitchOff) {
    bool otherOn = std::any_of(g->toggles_.begin(), g->toggles_.end(), [&](const Ref<Toggle>& t) {
      return t && t.get() != this && t->isOn_;
    });
    if (!otherOn) return;
  }
  bool changed = on != isOn_;
  isOn_ = on;
  if (Graphic* gr = graphic.get()) gr->gameObject()->SetActive(on);
  if (on && g) g->NotifyOn(this, notify);
  if (changed && notify) onValueChanged.Invoke(isOn_);
}

void Toggle::setGroup(ToggleGroup* g) {
  // Leaving the old group first avoids a duplicate entry when the same group is set again.
  if (ToggleGroup* old = group_.get()) std::erase_if(old->toggles_, [&](const Ref<Toggle>& t) { return t.get() == this; });
  group_ = g;
  if (g) {
    g->toggles_.push_back(this);
    if (isOn_) g->NotifyOn(this, false);
  }
}

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::Start() {
  if (Graphic* gr = graphic.get()) gr->gameObject()->SetActive(isOn_);
}

void Toggle::OnDestroy() { setGroup(nullptr); }

void Toggle::OnPointerClick(PointerEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) setIsOn(!isOn_);
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  // Iterates a copy because a listener may change the group's list. State is written directly,
  // bypassing the refusal in Set.
  auto copy = toggles_;
  for (auto& t : copy)
    if (t && t.get() != on && t->isOn_) {
      t->isOn_ = false;
      if (Graphic* gr = t->graphic.get()) gr->gameObject()->SetActive(false);
      if (notify) t->onValueChanged.Invoke(false);
    }
}

}  // namespace vq
