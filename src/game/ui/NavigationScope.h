// A screen or panel that keyboard and gamepad focus stays inside while it is the topmost one open, and
// that the back key (Escape, the pad's B) closes: by pressing its back button, or by hiding it.
#pragma once
#include "platform/core/Component.h"

namespace vq {

class Button;
class Selectable;

class NavigationScope : public Component {
 public:
  /// Pressed by the back key (its click sound and handlers run as for a tap), when active.
  Ref<Button> backButton;
  /// Without a back button: whether the back key hides the panel. The home screen itself is not closable.
  bool closable = true;
  /// Where the focus starts when the scope opens (the nearest to the top left when unset).
  Ref<Selectable> firstSelected;

  /// What the back key does here; false when it does nothing (a forced panel, the home screen).
  bool Back();
  /// Opened in the current frame: the key that opened it is not read again by it.
  bool JustOpened() const;

  void OnEnable() override;

 private:
  int64_t openedFrame_ = -1;
};

}  // namespace vq
