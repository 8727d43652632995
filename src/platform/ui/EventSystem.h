// Pointer, keyboard and text input for the UI: finds the topmost raycast-target graphic under the
// pointer and delivers the event to the first component up its parents that handles it.
#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UiTexture.h"

namespace vq {

class Canvas;
class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, origin top-left
  Vector2 delta;          // screen pixels since the last event of this pointer
  Vector2 pressPosition;
  Vector2 scrollDelta;
  Ref<GameObject> pointerEnter, pointerPress, pointerDrag, rawPointerPress;
  bool dragging = false;
  bool eligibleForClick = false;
  Canvas* canvas = nullptr;  // canvas of the graphic hit
  /// The pointer position in the canvas's units, and the movement in canvas units.
  Vector2 canvasPosition() const;
  Vector2 canvasDelta() const;
};

enum class UiKey { Backspace, Delete, Return, Escape, Left, Right, Home, End, Tab };

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; virtual void OnDeselect() = 0; };
/// The selected object receives typed text (UTF-8 from the system keyboard) and editing keys.
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  virtual void OnKey(UiKey key) = 0;
};

/// Turns the system's text entry (the phone keyboard) on and off; the platform glue sets it.
class TextInputHost {
 public:
  virtual ~TextInputHost() = default;
  virtual void StartTextInput(Rect screenRect) = 0;
  virtual void StopTextInput() = 0;
};

class EventSystem : public EngineService {
 public:
  static EventSystem& Get();

  /// Input, in screen pixels (origin top-left). Events are delivered at once.
  void PointerDown(Vector2 screen, int pointerId = 0);
  void PointerMove(Vector2 screen, int pointerId = 0);
  void PointerUp(Vector2 screen, int pointerId = 0);
  void Scroll(Vector2 screen, Vector2 delta);
  void TextInput(const std::string& utf8);
  void Key(UiKey key);

  /// The topmost raycast-target graphic's object at a screen point, or null.
  GameObject* RaycastTop(Vector2 screen) const;
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  /// Whether a pointer is down over a UI graphic (game input ignores such touches).
  bool IsPointerOverGameObject(int pointerId = 0) const;

  void SetTextInputHost(TextInputHost* host) { textHost_ = host; }
  TextInputHost* textInputHost() const { return textHost_; }
  /// Movement in pixels before a press becomes a drag.
  float pixelDragThreshold = 10.0f;

 private:
  PointerEventData& Pointer(int id);
  std::vector<PointerEventData> pointers_;
  Ref<GameObject> selected_;
  TextInputHost* textHost_ = nullptr;
};

/// The first component at or above go that implements handler interface H and is active, or null.
template <class H>
H* FindHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) return h;
  return nullptr;
}

}  // namespace vq
