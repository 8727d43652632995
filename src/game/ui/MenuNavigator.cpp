/*
 * Turns key, pad and stick presses into commands and carries them out in the topmost open scope.
 * Update reads at most one command a frame and hands it to Execute, which picks the scope, settles
 * Back, makes sure the focus is valid and visible, and only then moves or presses. Focus changes
 * go through one method, which also scrolls the control into view. LateUpdate then places the
 * frame from the focused control's current rectangle.
 */
#include "game/ui/MenuNavigator.h"

#include <algorithm>
#include <cmath>

#include "game/ui/NavigationScope.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace vq {
namespace {

/// Sibling indices from the root down: later in this order is drawn later, so on top.
std::vector<int> DrawPath(const GameObject* go) {
  std::vector<int> path;
  for (const Transform* t = go->transform(); t; t = t->parent()) path.push_back(t->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

// The position in the sorted canvas list; a canvas that is not in it ranks -1, below every listed
// one.
int CanvasRank(const GameObject* go) {
  Canvas* c = go->GetComponentInParent<Canvas>();
  const auto sorted = UiSystem::Get().SortedCanvases();
  auto it = std::find(sorted.begin(), sorted.end(), c);
  return it == sorted.end() ? -1 : static_cast<int>(it - sorted.begin());
}

// While the selected object takes text, keys belong to it, so Update reads no commands, not even
// Back.
bool IsTyping() {
  GameObject* sel = EventSystem::Get().currentSelectedGameObject();
  return sel && FindHandler<ITextInputHandler>(sel) != nullptr;
}

// Only controls with a screen rectangle get in, which is why the callers dereference ScreenRect
// without testing it.
std::vector<Selectable*> Candidates(NavigationScope* scope) {
  std::vector<Selectable*> out;
  for (Selectable* s : scope->gameObject()->GetComponentsInChildren<Selectable>())
    if (s->isActiveAndEnabled() && s->IsInteractable() && MenuNavigator::ScreenRect(s->gameObject())) out.push_back(s);
  return out;
}

bool Inside(const GameObject* go, const GameObject* root) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

}  // namespace

std::optional<Rect> MenuNavigator::ScreenRect(const GameObject* go) {
  auto* rt = go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
  Canvas* canvas = go ? go->GetComponentInParent<Canvas>() : nullptr;
  if (!rt || !canvas) return std::nullopt;
  const auto c = rt->GetWorldCorners();
  const Vector2 a = canvas->CanvasToScreen({c[0].x, c[0].y});
  const Vector2 b = canvas->CanvasToScreen({c[2].x, c[2].y});
  // Taking the minimum and the absolute difference gives a positive size whichever way the
  // conversion flips the y axis.
  Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  // A control collapsed below one pixel counts as not on screen, so it gets neither focus
  // candidacy nor a frame.
  if (r.width < 1 || r.height < 1) return std::nullopt;
  return r;
}

NavigationScope* MenuNavigator::TopScope() {
  NavigationScope* top = nullptr;
  int topRank = -2;
  std::vector<int> topPath;
  for (NavigationScope* s : FindObjectsOfType<NavigationScope>()) {
    if (!s->isActiveAndEnabled()) continue;
    const int rank = CanvasRank(s->gameObject());
    std::vector<int> path = DrawPath(s->gameObject());
    // On the same canvas the paths compare element by element: {0, 2} beats {0, 1, 5}, and {0, 1,
    // 5} beats {0, 1}, so a scope nested in another wins over its parent.
    if (!top || rank > topRank || (rank == topRank && path > topPath)) {
      top = s;
      topRank = rank;
      topPath = std::move(path);
    }
  }
  return top;
}

NavCommand MenuNavigator::ReadCommand() {
  auto key = [](KeyCode k) { return Input::GetKeyDown(k); };
  auto pad = [](GamepadButton b) { return Input::GetGamepadButtonDown(b); };
  if (key(KeyCode::Escape) || pad(GamepadButton::B) || pad(GamepadButton::Back)) return NavCommand::Back;
  if (key(KeyCode::Return) || key(KeyCode::KeypadEnter) || pad(GamepadButton::A)) return NavCommand::Submit;
  if (key(KeyCode::UpArrow) || pad(GamepadButton::DpadUp)) return NavCommand::Up;
  if (key(KeyCode::DownArrow) || pad(GamepadButton::DpadDown)) return NavCommand::Down;
  if (key(KeyCode::LeftArrow) || pad(GamepadButton::DpadLeft)) return NavCommand::Left;
  if (key(KeyCode::RightArrow) || pad(GamepadButton::DpadRight)) return NavCommand::Right;
  // The stick counts once each time it is pushed past half way.
  const Vector2 stick{Input::GetGamepadAxis(GamepadAxis::LeftX), Input::GetGamepadAxis(GamepadAxis::LeftY)};
  // Going from 0.3 to 0.7 gives one Right; from 0.7 to 0.9 gives nothing until the stick has come
  // back to 0.5 or less. A key that returned earlier leaves the old sample in place, so a push
  // made in that frame still counts in the next if it is held.
  const Vector2 was = lastStick_;
  lastStick_ = stick;
  if (stick.x > 0.5f && was.x <= 0.5f) return NavCommand::Right;
  if (stick.x < -0.5f && was.x >= -0.5f) return NavCommand::Left;
  if (stick.y > 0.5f && was.y <= 0.5f) return NavCommand::Down;
  if (stick.y < -0.5f && was.y >= -0.5f) return NavCommand::Up;
  return NavCommand::None;
}

void MenuNavigator::Update() {
  // Only the frame is hidden; focused_ stays, so the next key can show the focus where it was.
  if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0) frameShown_ = false;
  if (IsTyping()) return;
  const NavCommand c = ReadCommand();
  if (c != NavCommand::None) Execute(c);
}

void MenuNavigator::Execute(NavCommand command) {
  NavigationScope* scope = TopScope();
  if (!scope) {
    frameShown_ = false;
    return;
  }
  if (scope->JustOpened()) return;  // the key that opened it (a pause, a panel's button) is spent
  // Back needs no focus, so it works with the frame hidden. Its result is dropped: a panel that
  // refuses Back does not pass it to the scopes beneath.
  if (command == NavCommand::Back) {
    scope->Back();
    return;
  }
  Selectable* current = focused_.get();
  // A focus left behind in a scope that is now closed or covered fails here, so a command cannot
  // press a control outside the top scope.
  const bool valid = current && current->isActiveAndEnabled() && current->IsInteractable() &&
                     Inside(current->gameObject(), scope->gameObject());
  if (!valid || !frameShown_) {
    // The first key shows where the focus is before anything moves or is pressed.
    Selectable* start = valid ? current : scope->firstSelected.get();
    if (!start || !start->isActiveAndEnabled() || !start->IsInteractable()) {
      // With no candidates the start is null, and Focus then clears the focus and hides the frame.
      std::vector<Selectable*> all = Candidates(scope);
      std::vector<FocusCandidate> centres;
      for (Selectable* s : all) centres.push_back({ScreenRect(s->gameObject())->center()});
      auto first = FocusSearch::First(centres);
      start = first ? all[*first] : nullptr;
    }
    Focus(start);
    return;
  }
  switch (command) {
    case NavCommand::Submit: Submit(); break;
    case NavCommand::Up: Move(scope, NavDirection::Up); break;
    case NavCommand::Down: Move(scope, NavDirection::Down); break;
    // A horizontal slider uses up Left and Right; on any other control, a vertical slider
    // included, they move the focus.
    case NavCommand::Left: if (!NudgeSlider(NavDirection::Left)) Move(scope, NavDirection::Left); break;
    case NavCommand::Right: if (!NudgeSlider(NavDirection::Right)) Move(scope, NavDirection::Right); break;
    default: break;
  }
}

void MenuNavigator::Focus(Selectable* s) {
  focused_ = s;
  frameShown_ = s != nullptr;
  if (s) ScrollIntoView(s);
}

void MenuNavigator::Move(NavigationScope* scope, NavDirection d) {
  Selectable* current = focused_.get();
  auto from = current ? ScreenRect(current->gameObject()) : std::nullopt;
  if (!from) return;
  std::vector<Selectable*> all = Candidates(scope);
  // Taken out before centres is filled, because the index that Next returns must mean the same
  // entry in both lists.
  std::erase(all, current);
  std::vector<FocusCandidate> centres;
  for (Selectable* s : all) centres.push_back({ScreenRect(s->gameObject())->center()});
  // Going Right from (100, 100), a control at (300, 100) scores 200 and one at (200, 150) scores
  // 100 + 4 * 50 = 300, so the farther one straight ahead gets the focus.
  if (auto next = FocusSearch::Next(from->center(), d, centres)) Focus(all[*next]);
}

void MenuNavigator::Submit() {
  Selectable* s = focused_.get();
  if (auto* b = dynamic_cast<Button*>(s)) {
    b->Click();
  } else if (auto* t = dynamic_cast<Toggle*>(s)) {
    PointerEventData none;
    t->OnPointerClick(none);
  } else if (s) {
    // Other controls become the selected object, the one IsTyping looks at, so submitting a text
    // field hands the keyboard to it.
    EventSystem::Get().SetSelectedGameObject(s->gameObject());
  }
}

bool MenuNavigator::NudgeSlider(NavDirection d) {
  auto* slider = dynamic_cast<Slider*>(focused_.get());
  if (!slider) return false;
  const bool horizontal = slider->direction == Slider::Direction::LeftToRight || slider->direction == Slider::Direction::RightToLeft;
  if (!horizontal) return false;
  float step = (slider->maxValue() - slider->minValue()) / 10.0f;
  // Left lowers a left-to-right slider and raises a right-to-left one, so the handle follows the
  // key. On a range of 0 to 50 a step is 5.
  if ((d == NavDirection::Left) != (slider->direction == Slider::Direction::RightToLeft)) step = -step;
  slider->setValue(slider->value() + step);
  // True at the end of the range too, so holding to one side never makes the focus jump off the
  // slider.
  return true;
}

void MenuNavigator::ScrollIntoView(Selectable* s) {
  // A control in a clipped row moves the row (the child of the clipping area) until it is whole in view.
  for (Transform* t = s->transform(); t && t->parent(); t = t->parent()) {
    GameObject* view = t->parent()->gameObject();
    // The walk goes on up to the nearest clipping parent and stops there; t is then the child that
    // has to move.
    if (!view->GetComponent<RectMask2D>()) continue;
    auto* content = dynamic_cast<RectTransform*>(t);
    auto item = ScreenRect(s->gameObject());
    auto area = ScreenRect(view);
    Canvas* canvas = view->GetComponentInParent<Canvas>();
    if (!content || !item || !area || !canvas) return;
    const float scale = canvas->scaleFactor();
    Vector2 shift{0, 0};
    // The left edge is tested first, so a control wider than the area that sticks out on both
    // sides is aligned by its left edge.
    if (item->xMin() < area->xMin()) shift.x = area->xMin() - item->xMin();
    else if (item->xMax() > area->xMax()) shift.x = area->xMax() - item->xMax();
    // Screen y runs down but anchored positions run up, hence the minus sign. An item ending at
    // 900 in an area ending at 800 gives +100, and at a scale factor of 2 the content rises by 50
    // units.
    if (item->yMin() < area->yMin()) shift.y = -(area->yMin() - item->yMin());
    else if (item->yMax() > area->yMax()) shift.y = -(area->yMax() - item->yMax());
    content->setAnchoredPosition(content->anchoredPosition() + shift * (1.0f / scale));
    return;
  }
}

void MenuNavigator::LateUpdate() { PlaceFrame(); }

void MenuNavigator::PlaceFrame() {
  RectTransform* frame = focusFrame.get();
  if (!frame) return;
  Selectable* s = focused_.get();
  std::optional<Rect> r;
  if (s && frameShown_ && s->isActiveAndEnabled()) r = ScreenRect(s->gameObject());
  Canvas* canvas = frame->gameObject()->GetComponentInParent<Canvas>();
  const bool show = r.has_value() && canvas;
  if (frame->gameObject()->activeSelf() != show) frame->gameObject()->SetActive(show);
  if (!show) return;
  constexpr float kPad = 8.0f;
  const Rect box = *r;
  // The larger screen y is the lower edge, so this corner becomes the bottom left on the canvas.
  // The padding is added in screen pixels, before the conversion.
  const Vector2 lo = canvas->ScreenToCanvas({box.xMin() - kPad, box.yMax() + kPad});
  const Vector2 hi = canvas->ScreenToCanvas({box.xMax() + kPad, box.yMin() - kPad});
  // With both anchors and the pivot at the bottom left, the position is that corner and the size
  // delta is the full size.
  frame->setAnchors({0, 0}, {0, 0});
  frame->setPivot({0, 0});
  frame->setAnchoredPosition(lo);
  frame->setSizeDelta(hi - lo);
}

}  // namespace vq
