/*
 * Keeps a row of toggles in step with one index. Awake shows the current index and listens to each
 * toggle; Set rewrites them all without notifying, so their listeners do not call back into it.
 */
#include "game/ui/OptionChoice.h"

#include "platform/ui/Toggle.h"

namespace vq {

void OptionChoice::Awake() {
  Ref<OptionChoice> self(this);
  for (size_t i = 0; i < options.size(); ++i) {
    Toggle* t = options[i].get();
    if (!t) continue;
    t->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    t->onValueChanged.AddListener([self, i](bool on) {
      OptionChoice* c = self.get();
      if (!c) return;
      // Tapping the option already on keeps it on: one option is always chosen.
      if (!on && static_cast<int>(i) == c->value_) {
        if (Toggle* again = c->options[i].get()) again->SetIsOnWithoutNotify(true);
        return;
      }
      if (on) c->Set(static_cast<int>(i), true);
    });
  }
}

void OptionChoice::Set(int index, bool notify) {
  // An index out of range changes nothing.
  if (index < 0 || index >= static_cast<int>(options.size())) return;
  const bool changed = index != value_;
  value_ = index;
  for (size_t i = 0; i < options.size(); ++i)
    if (Toggle* t = options[i].get()) t->SetIsOnWithoutNotify(static_cast<int>(i) == index);
  // Choosing the current option again raises no event.
  if (notify && changed) onValueChanged.Invoke(index);
}

}  // namespace vq
