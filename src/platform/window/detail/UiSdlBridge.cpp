/*
 * Turns SDL events into calls on the UI's event system, with all positions in drawable pixels.
 * AttachUiToWindow registers Feed as a listener on the running engine's window and gives the event
 * system a host for text entry. From then on an event goes from the window's dispatch to Feed,
 * which drops it when there is no engine or no event system.
 */
#include "platform/window/detail/UiSdlBridge.h"

#include <SDL.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/detail/Window.h"

namespace vq {
namespace {

/// SDL's text entry: on a phone this raises the on-screen keyboard.
class SdlTextInputHost : public TextInputHost {
 public:
  void StartTextInput(Rect r) override {
    SDL_Rect rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
  }
  void StopTextInput() override { SDL_StopTextInput(); }
};

EventSystem* Events() {
  Engine* e = Engine::current();
  return e ? e->findService<EventSystem>() : nullptr;
}

// SDL gives finger positions as fractions of the window, so they are scaled by the UI's screen
// size: 0.5 on a screen 1920 wide becomes 960.
Vector2 FingerPixels(const SDL_TouchFingerEvent& f) {
  UiSystem& ui = UiSystem::Get();
  return {f.x * static_cast<float>(ui.screenWidth()), f.y * static_cast<float>(ui.screenHeight())};
}

/// Window points to drawable pixels (they differ on high-density screens).
Vector2 MousePixels(uint32_t windowId, int x, int y) {
  // With a window 800 points wide and a drawable 1600 pixels wide, x = 100 becomes 200. When the
  // window or its size is not known, the point passes through unscaled, which also avoids dividing
  // by zero.
  Window* w = Window::current();
  SDL_Window* sw = SDL_GetWindowFromID(windowId);
  int ww = 0, wh = 0;
  if (sw) SDL_GetWindowSize(sw, &ww, &wh);
  if (!w || ww <= 0 || wh <= 0) return {static_cast<float>(x), static_cast<float>(y)};
  return {static_cast<float>(x) * static_cast<float>(w->width()) / static_cast<float>(ww), static_cast<float>(y) * static_cast<float>(w->height()) / static_cast<float>(wh)};
}

void Feed(const SDL_Event& e) {
  EventSystem* es = Events();
  if (!es) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of touches; they are skipped because the finger cases
      // below already report them.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        es->PointerDown(MousePixels(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        es->PointerUp(MousePixels(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) es->PointerMove(MousePixels(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      // The scroll position is where the mouse is now, in window points, so it is converted like a
      // click.
      SDL_GetMouseState(&x, &y);
      es->Scroll(MousePixels(e.wheel.windowID, x, y), {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      break;
    }
    // Fingers get ids from 1 up so they never mix with the mouse (0).
    case SDL_FINGERDOWN: es->PointerDown(FingerPixels(e.tfinger), 1 + static_cast<int>(e.tfinger.fingerId & 0xffff)); break;
    // Only the low 16 bits of SDL's finger id are used, giving 1 to 65536. Down, motion and up
    // must compute the id alike, or a drag would lose its finger.
    case SDL_FINGERMOTION: es->PointerMove(FingerPixels(e.tfinger), 1 + static_cast<int>(e.tfinger.fingerId & 0xffff)); break;
    case SDL_FINGERUP: es->PointerUp(FingerPixels(e.tfinger), 1 + static_cast<int>(e.tfinger.fingerId & 0xffff)); break;
    // Typed characters come only through here; the key cases below carry editing keys, so no
    // letter is entered twice.
    case SDL_TEXTINPUT: es->TextInput(e.text.text); break;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: es->Key(UiKey::Backspace); break;
        case SDLK_DELETE: es->Key(UiKey::Delete); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: es->Key(UiKey::Return); break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: es->Key(UiKey::Escape); break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace

// Needs the window service to exist already. Each call adds one more listener, so a second call on
// the same engine would feed every event twice.
void AttachUiToWindow() {
  Engine* e = Engine::current();
  Window* w = e ? e->findService<Window>() : nullptr;
  if (!w) return;
  // The listener looks the event system up on each event, so it never outlives what it feeds.
  w->AddEventListener(Feed);
  // Static because the event system is handed its address, which must stay valid after this
  // function returns.
  static SdlTextInputHost host;
  EventSystem::Get().SetTextInputHost(&host);
}

}  // namespace vq
