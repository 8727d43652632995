/*
 * Turns raw pointer, wheel and key input into handler calls on game objects. Each pointer id has
 * its own record, which carries a gesture across calls: PointerDown stores the press and drag
 * targets, PointerMove may turn the press into a drag, and PointerUp delivers the release, click
 * or drag end and clears them. Text and keys go to the one selected object instead.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace vq {
namespace {

// Calls f on the handler that FindHandler gives for go and returns the object holding that
// handler, or null if there is none. A handler must also be a Component for the cast to work.
template <class H, class F>
GameObject* Execute(GameObject* go, F&& f) {
  if (H* h = FindHandler<H>(go)) {
    GameObject* target = dynamic_cast<Component*>(h)->gameObject();
    f(*h);
    return target;
  }
  return nullptr;
}

}  // namespace

Vector2 PointerEventData::canvasPosition() const {
  return canvas ? canvas->ScreenToCanvas(position) : position;
}

Vector2 PointerEventData::canvasDelta() const {
  float s = canvas ? canvas->scaleFactor() : 1.0f;
  // Screen y runs down and canvas y up, hence the sign: at scale 1.5 a move of (30, -15) pixels is
  // (20, 10) units.
  return {delta.x / s, -delta.y / s};
}

EventSystem& EventSystem::Get() { return Engine::current()->service<EventSystem>(); }

// An id seen for the first time gets a record with default state.
PointerEventData& EventSystem::Pointer(int id) {
  for (auto& p : pointers_)
    if (p.pointerId == id) return p;
  PointerEventData p;
  p.pointerId = id;
  pointers_.push_back(p);
  return pointers_.back();
}

GameObject* EventSystem::RaycastTop(Vector2 screen) const {
  auto hits = UiSystem::Get().RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front()->gameObject();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  GameObject* old = selected_.get();
  // Stored before the callbacks, so a handler that asks for the selection already sees the new
  // one.
  selected_ = go;
  if (old)
    if (auto* h = FindHandler<ISelectHandler>(old)) h->OnDeselect();
  if (go)
    if (auto* h = FindHandler<ISelectHandler>(go)) h->OnSelect();
}

void EventSystem::PointerMove(Vector2 screen, int id) {
  PointerEventData& e = Pointer(id);
  // Needs the old position, so it comes before the update.
  e.delta = screen - e.position;
  e.position = screen;
  GameObject* hit = RaycastTop(screen);
  // Over nothing, the last canvas stays, so a drag that leaves the UI still converts its
  // positions.
  if (hit) e.canvas = hit->GetComponentInParent<Canvas>();
  if (hit != e.pointerEnter.get()) {
    if (GameObject* old = e.pointerEnter.get())
      Execute<IPointerExitHandler>(old, [&](auto& h) { h.OnPointerExit(e); });
    e.pointerEnter = hit;
    if (hit) Execute<IPointerEnterHandler>(hit, [&](auto& h) { h.OnPointerEnter(e); });
  }
  // Measured from the press point, so small steps add up: with a threshold of 10, steps of 4 in
  // one direction start the drag on the third.
  if (e.pointerDrag && !e.dragging &&
      (screen - e.pressPosition).magnitude() >= pixelDragThreshold) {
    e.dragging = true;
    // A press that became a drag no longer clicks, even if released over the same object.
    e.eligibleForClick = false;
    Execute<IBeginDragHandler>(e.pointerDrag.get(), [&](auto& h) { h.OnBeginDrag(e); });
  }
  // The move that starts a drag also delivers its first OnDrag.
  if (e.dragging && e.pointerDrag) Execute<IDragHandler>(e.pointerDrag.get(), [&](auto& h) { h.OnDrag(e); });
}

void EventSystem::PointerDown(Vector2 screen, int id) {
  PointerEventData& e = Pointer(id);
  e.position = screen;
  e.delta = {};
  e.pressPosition = screen;
  e.dragging = false;
  GameObject* hit = RaycastTop(screen);
  e.canvas = hit ? hit->GetComponentInParent<Canvas>() : nullptr;
  // A touch can arrive without an earlier move, so the press updates the hover itself.
  if (hit != e.pointerEnter.get()) {
    if (GameObject* old = e.pointerEnter.get())
      Execute<IPointerExitHandler>(old, [&](auto& h) { h.OnPointerExit(e); });
    e.pointerEnter = hit;
    if (hit) Execute<IPointerEnterHandler>(hit, [&](auto& h) { h.OnPointerEnter(e); });
  }
  e.rawPointerPress = hit;
  GameObject* pressed = hit ? Execute<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(e); }) : nullptr;
  // Without a down handler a click handler still takes the press (as a plain toggle does).
  if (!pressed && hit)
    if (auto* h = FindHandler<IPointerClickHandler>(hit)) pressed = dynamic_cast<Component*>(h)->gameObject();
  e.pointerPress = pressed;
  e.eligibleForClick = pressed != nullptr;
  // The drag target is looked up apart from the press target, so the two may be different objects.
  e.pointerDrag = nullptr;
  if (hit)
    if (auto* h = FindHandler<IDragHandler>(hit)) e.pointerDrag = dynamic_cast<Component*>(h)->gameObject();
  // Pressing elsewhere moves the selection (and the keyboard focus) away.
  GameObject* selectable = hit ? [&]() -> GameObject* {
    if (auto* h = FindHandler<ISelectHandler>(hit)) return dynamic_cast<Component*>(h)->gameObject();
    return nullptr;
  }() : nullptr;
  SetSelectedGameObject(selectable);
}

void EventSystem::PointerUp(Vector2 screen, int id) {
  PointerEventData& e = Pointer(id);
  e.delta = screen - e.position;
  e.position = screen;
  GameObject* hit = RaycastTop(screen);
  // The release goes to the object that took the press, wherever the pointer is now. The click
  // also needs the click handler under the pointer to be on that same object.
  if (GameObject* p = e.pointerPress.get()) {
    Execute<IPointerUpHandler>(p, [&](auto& h) { h.OnPointerUp(e); });
    GameObject* clickTarget = hit ? [&]() -> GameObject* {
      if (auto* h = FindHandler<IPointerClickHandler>(hit)) return dynamic_cast<Component*>(h)->gameObject();
      return nullptr;
    }() : nullptr;
    if (e.eligibleForClick && clickTarget == p)
      Execute<IPointerClickHandler>(p, [&](auto& h) { h.OnPointerClick(e); });
  }
  if (e.dragging && e.pointerDrag) Execute<IEndDragHandler>(e.pointerDrag.get(), [&](auto& h) { h.OnEndDrag(e); });
  // Cleared only after the callbacks, which can still read the press and drag state.
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  e.pointerDrag = nullptr;
  e.dragging = false;
  e.eligibleForClick = false;
  // A touch ends its hover; a mouse keeps hovering (id 0 is the mouse).
  if (id != 0 && e.pointerEnter) {
    Execute<IPointerExitHandler>(e.pointerEnter.get(), [&](auto& h) { h.OnPointerExit(e); });
    e.pointerEnter = nullptr;
  }
}

void EventSystem::Scroll(Vector2 screen, Vector2 delta) {
  // The wheel belongs to the mouse, pointer 0.
  PointerEventData& e = Pointer(0);
  e.position = screen;
  e.scrollDelta = delta;
  GameObject* hit = RaycastTop(screen);
  e.canvas = hit ? hit->GetComponentInParent<Canvas>() : nullptr;
  if (hit) Execute<IScrollHandler>(hit, [&](auto& h) { h.OnScroll(e); });
}

void EventSystem::TextInput(const std::string& utf8) {
  if (GameObject* go = selected_.get())
    if (auto* h = FindHandler<ITextInputHandler>(go)) h->OnTextInput(utf8);
}

void EventSystem::Key(UiKey key) {
  if (GameObject* go = selected_.get())
    if (auto* h = FindHandler<ITextInputHandler>(go)) h->OnKey(key);
}

bool EventSystem::IsPointerOverGameObject(int id) const {
  // Casts again at the pointer's last known position; an id with no record gives false.
  for (const auto& p : pointers_)
    if (p.pointerId == id) return RaycastTop(p.position) != nullptr;
  return false;
}

}  // namespace vq
