/*
 * Draws the registered overlay passes into an offscreen framebuffer and saves the result as a PNG.
 * Both public functions go through Open, which makes one hidden window with a GL context on the
 * first call and afterwards only reports how that went. The snapshot is cleared to black, drawn,
 * read back, flipped, made opaque and written.
 */
#include "platform/ui/UiSnapshot.h"

#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include "platform/render/OverlayPass.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool tried = false;
};

Context& Ctx() {
  static Context c;
  return c;
}

bool Open() {
  Context& c = Ctx();
  if (c.tried) return c.gl != nullptr;
  // Set before any work, so a failure is remembered too and later calls return false without a new
  // attempt.
  c.tried = true;
  // Without a display the snapshot still works through EGL.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // SDL picks its video driver during this call, so the hint above has to come first.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::warn("UiSnapshot: no video: {}", SDL_GetError());
    return false;
  }
  // SDL reads the attributes when it creates the window and context, so each attempt sets them
  // first. If only the context fails, the window is destroyed so that the next attempt can make
  // its own.
  auto attempt = [&](int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    c.window = SDL_CreateWindow("snapshot", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!c.window) return false;
    c.gl = SDL_GL_CreateContext(c.window);
    if (c.gl) return true;
    SDL_DestroyWindow(c.window);
    c.window = nullptr;
    return false;
  };
  // Desktop 3.3 core comes first, then ES 3.0, matching the two shader headers in UiOverlayGl.cpp.
  if (!attempt(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3) && !attempt(SDL_GL_CONTEXT_PROFILE_ES, 3, 0)) {
    Log::warn("UiSnapshot: no GL context: {}", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace

bool OverlaySnapshotAvailable() { return Open(); }

bool RenderOverlaySnapshot(int width, int height, const std::string& pngPath) {
  if (!Open()) return false;
  Context& c = Ctx();
  SDL_GL_MakeCurrent(c.window, c.gl);
  GLuint fbo = 0, color = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The loop runs over a copy of the list, so a pass that registers or unregisters while drawing
    // can't invalidate it.
    for (OverlayPass* p : std::vector<OverlayPass*>(OverlayPasses())) p->DrawOverlay(width, height);
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up, PNG rows top-down.
    std::vector<uint8_t> flipped(px.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
      std::copy_n(px.begin() + static_cast<long>(y * row), row, flipped.begin() + static_cast<long>((height - 1 - y) * row));
    // Every fourth byte from index 3 is alpha; whatever blending left there, the PNG comes out
    // opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    ok = stbi_write_png(pngPath.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
    if (!ok) Log::error("UiSnapshot: cannot write {}", pngPath);
  } else {
    Log::error("UiSnapshot: framebuffer incomplete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &color);
  glDeleteFramebuffers(1, &fbo);
  return ok;
}

}  // namespace vq
