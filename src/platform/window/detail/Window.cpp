/*
 * Holds the SDL video subsystem, the window and its GL context as one unit. Open takes them in
 * that order, gives back what it already took when a step fails, and sets the members only at the
 * end, so a non-null window_ means that all three are held and Close can release them. PollEvents
 * drains SDL's queue through Dispatch, which does the window's own handling first and then calls
 * the listeners. Size changes are passed on to Application from UpdateSize.
 */
#include "platform/window/detail/Window.h"

#include <SDL.h>

#include "platform/render/QualitySettings.h"
#include "platform/render/detail/GLRenderBackend.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {
namespace {
SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

// Must run before the window is created, since SDL applies these attributes then. They are global
// to SDL, so the reset clears whatever an earlier request left behind.
void RequestContext(bool gles) {
  SDL_GL_ResetAttributes();
  if (gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}
}  // namespace

Window::Window() = default;
Window::~Window() { Close(); }

Window* Window::current() {
  Engine* e = Engine::current();
  return e ? &e->service<Window>() : nullptr;
}

bool Window::Open(const WindowOptions& o, std::string* error) {
  // Opening an open window succeeds without looking at the new options.
  if (window_) return true;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
#if defined(__linux__) && !defined(__ANDROID__)
  // Probing for a display that is not there makes the Wayland client library print its own error first.
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
    return fail("cannot open a display (no X11 or Wayland display found)");
#endif
  const bool esOnly = GLBackendIsEsOnly();
  // The phone build speaks OpenGL ES alone; on an X11 desktop that context must come from EGL, not GLX.
  if (esOnly) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // SDL counts these starts, so each one needs exactly one matching quit: on a failure path below,
  // or in Close.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("cannot open a display (") + SDL_GetError() + ")");
  // SDL falls back to an invisible offscreen surface when there is no display; only take that when asked.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // SDL_VIDEODRIVER=offscreen keeps the offscreen driver; with the variable unset, the same driver
  // is refused and the subsystem is given back.
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
      !(asked && std::string(asked) == driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail("cannot open a display (no X11 or Wayland display found)");
  }
  RequestContext(o.gles || esOnly);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // A width or height of zero or less is raised to 1.
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, o.width), std::max(1, o.height), flags);
  if (!w) {
    // The error text is copied before the clean-up, because later SDL calls may replace it.
    std::string why = std::string("cannot create a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail(why);
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  bool gles = o.gles || esOnly;
  if (!ctx && !gles) {
    // Some drivers offer only OpenGL ES; the shaders are written for both.
    std::string why = SDL_GetError();
    SDL_DestroyWindow(w);
    // The ES attributes need a new window; the old one was created for the core profile.
    RequestContext(true);
    w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.width),
                         std::max(1, o.height), flags);
    ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    // If the window was made but the context was not, neither branch runs and the check below
    // cleans up.
    if (ctx) {
      gles = true;
      Log::info("Window: no OpenGL 3.3 core context ({}), using OpenGL ES 3.0", why);
    } else if (!w) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return fail(std::string("cannot create a window (") + SDL_GetError() + ")");
    }
  }
  if (!ctx) {
    std::string why = std::string("no OpenGL ") + (gles ? "ES 3.0" : "3.3 core") + " context (" + SDL_GetError() + ")";
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail(why);
  }
  window_ = w;
  context_ = ctx;
  gles_ = gles;
  fullscreen_ = o.fullscreen;
  // The swap interval belongs to the current context, so the context is made current first.
  SDL_GL_MakeCurrent(w, ctx);
  // Adaptive vsync where the driver has it, else plain vsync.
  if (o.vsync && QualitySettings::vSyncCount() > 0) {
    // A non-zero result means that the driver does not support the adaptive interval of -1.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  // Asks for the real drawable size, which can differ from the requested one on a high-density
  // screen.
  UpdateSize();
  Log::info("Window: {}x{}, {} {}", width_, height_, gles_ ? "OpenGL ES" : "OpenGL", DescribeGLContext());
  return true;
}

// Does nothing when already closed, so an explicit Close followed by the destructor is fine. The
// context goes before its window and the subsystem goes last. Listeners stay registered, so they
// still work if the window is opened again.
void Window::Close() {
  if (!window_) return;
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(sdl(window_));
  context_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::AddEventListener(EventListener listener) {
  // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer
  // listener.
  int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Window::RemoveEventListener(int id) {
  // An unknown id removes nothing.
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Window::UpdateSize() {
  if (!window_) return;
  SDL_GL_GetDrawableSize(sdl(window_), &width_, &height_);
  Application::SetScreenSize(width_, height_);
}

void Window::Dispatch(const SDL_Event& e) {
  Engine* engine = Engine::current();
  switch (e.type) {
    case SDL_QUIT:
      if (engine) engine->RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        // Only a real change is forwarded. focused_ starts as true, so a focus gain right after
        // opening is not reported.
        if (focused != focused_) {
          focused_ = focused;
          if (engine) engine->NotifyFocus(focused);
        }
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        // SDL can send both events for one resize; reading the size twice gives the same result.
        UpdateSize();
      }
      break;
    case SDL_KEYDOWN:
      // Key repeats are ignored, so holding F11 toggles once rather than flickering.
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
      break;
    default:
      break;
  }
  // Listeners may add or remove listeners: walk a copy.
  auto copy = listeners_;
  // A listener removed during this walk still receives the current event, and one added during it
  // first hears the next. The window's own handling is done by now, so on a resize listeners see
  // the new width and height.
  for (auto& [id, f] : copy) f(e);
}

void Window::PollEvents() {
  if (!window_) return;
  // The game asks for the display to stay awake (its start screen does); the window holds it so.
  if (Application::sleepTimeoutNever() && SDL_IsScreenSaverEnabled()) SDL_DisableScreenSaver();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Dispatch(e);
}

void Window::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(sdl(window_));
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  fullscreen_ = !fullscreen_;
  // The desktop kind of full screen keeps the display mode as it is; 0 returns to a normal window.
  SDL_SetWindowFullscreen(sdl(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // The size is read at once, without waiting for the resize event.
  UpdateSize();
}

}  // namespace vq
