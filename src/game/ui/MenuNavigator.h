// Menus without a pointer: arrow keys and the pad's D-pad or left stick move a visible focus between the
// controls of the topmost open screen, Enter or the pad's A presses the focused control, Escape or B
// closes the topmost panel first. Left and right change a focused slider. A tap hides the focus until
// the next key. Lives with the dialog host, so it serves every scene.
#pragma once
#include <optional>

#include "game/ui/FocusSearch.h"
#include "platform/core/Component.h"
#include "platform/ui/UiTexture.h"

namespace vq {

class Selectable;
class NavigationScope;
class RectTransform;

enum class NavCommand { None, Up, Down, Left, Right, Submit, Back };

class MenuNavigator : public Component {
 public:
  /// The frame drawn around the focused control, on a canvas above all others (set by the builder).
  Ref<RectTransform> focusFrame;

  Selectable* focused() const { return focused_.get(); }
  /// The topmost active scope (highest canvas, then latest drawn), or null.
  static NavigationScope* TopScope();
  /// Carries out one command as if its key was pressed.
  void Execute(NavCommand command);
  /// The control's rectangle on screen in pixels (origin top-left, y down), or none without a canvas.
  static std::optional<Rect> ScreenRect(const GameObject* go);

  void Update() override;
  void LateUpdate() override;

 private:
  NavCommand ReadCommand();
  void Focus(Selectable* s);
  void Move(NavigationScope* scope, NavDirection d);
  void Submit();
  bool NudgeSlider(NavDirection d);
  static void ScrollIntoView(Selectable* s);
  void PlaceFrame();

  Ref<Selectable> focused_;
  bool frameShown_ = false;
  Vector2 lastStick_{};
};

}  // namespace vq
