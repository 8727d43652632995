/*
 * Makes one hidden 64 by 64 SDL window with a GL context on first use and keeps handing out that
 * same context. The outcome of the first try is remembered either way, so a failure is neither
 * tried again nor logged twice. The ES flag is settled by that first try, so it is read only after
 * the context was made current.
 */
#include "platform/window/detail/OffscreenContext.h"

#include <cstdlib>

#include <SDL.h>

#include "platform/render/detail/GLRenderBackend.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool gles = false;
  bool tried = false;
};

Context& Ctx() {
  static Context c;
  return c;
}

bool Open() {
  Context& c = Ctx();
  if (c.tried) return c.gl != nullptr;
  c.tried = true;
  // Without a display the picture still works through EGL.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  const bool esOnly = GLBackendIsEsOnly();
  // The hint comes before the video start and the window, because SDL chooses between GLX and EGL
  // there.
  if (esOnly) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::warn("UiSnapshot: no video: {}", SDL_GetError());
    return false;
  }
  auto attempt = [&](int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    c.window = SDL_CreateWindow("snapshot", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!c.window) return false;
    c.gl = SDL_GL_CreateContext(c.window);
    if (c.gl) return true;
    // The window goes with its failed context: GL attributes take effect when a window is created,
    // so the next profile needs a new one.
    SDL_DestroyWindow(c.window);
    c.window = nullptr;
    return false;
  };
  if (!esOnly && attempt(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3)) return true;
  if (attempt(SDL_GL_CONTEXT_PROFILE_ES, 3, 0)) {
    c.gles = true;
    return true;
  }
  Log::warn("UiSnapshot: no GL context: {}", SDL_GetError());
  return false;
}

}  // namespace

bool MakeOffscreenContextCurrent() {
  if (!Open()) return false;
  SDL_GL_MakeCurrent(Ctx().window, Ctx().gl);
  return true;
}

bool OffscreenContextIsGles() { return Ctx().gles; }

}  // namespace vq
