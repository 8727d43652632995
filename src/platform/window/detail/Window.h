// The desktop window with its OpenGL context (SDL2). Platform-internal: the input layer registers for
// the raw SDL events here; game code never sees this header.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

union SDL_Event;

namespace vq {

struct WindowOptions {
  std::string title = "Velquora";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  /// Ask for an OpenGL ES 3.0 context (the phone's API) instead of desktop GL 3.3 core.
  bool gles = false;
  bool vsync = true;
  /// Not shown on screen (tests and benchmarks under a virtual display).
  bool hidden = false;
};

class Window : public EngineService {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;

  Window();
  ~Window() override;

  /// The running engine's window (not yet open until Open succeeds), or null outside an engine.
  static Window* current();

  /// Opens the window and makes its GL context current; false with a reason when no display or no
  /// suitable GL context is available.
  bool Open(const WindowOptions& options, std::string* error = nullptr);
  void Close();
  bool isOpen() const { return window_ != nullptr; }
  bool isGles() const { return gles_; }

  /// Called for every SDL event the window reads, in registration order; returns an id for removal.
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);
  /// Hands one event to the window's own handling and to the listeners (tests feed events this way).
  void Dispatch(const SDL_Event& event);
  /// Reads all pending events; the window closing asks the engine to quit, focus changes are
  /// forwarded to the engine, F11 toggles full screen, resizes update the screen size.
  void PollEvents();

  void SwapBuffers();
  void ToggleFullscreen();
  bool isFullscreen() const { return fullscreen_; }
  bool hasFocus() const { return focused_; }
  /// Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void UpdateSize();
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool gles_ = false;
  bool fullscreen_ = false;
  bool focused_ = true;
  int width_ = 0, height_ = 0;
  int nextListener_ = 1;
  std::vector<std::pair<int, EventListener>> listeners_;
};

}  // namespace vq
