// The desktop entry of the program: opens the display (a window with the GL renderer, its input and
// UI bridges and the sound device, or nothing with the null renderer when headless), then pumps the
// window's events, steps the engine, draws and paces frames until the game quits.
#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace vq {

struct LoopOptions {
  bool headless = false;
  int width = 1280;
  int height = 720;
  /// Run this many frames, then stop; -1 runs until the game quits.
  int frames = -1;
  /// > 0: every frame advances game and real time by exactly this much (and is not paced).
  double fixedDt = 0;
  /// > 0: at most this many frames a second of wall-clock time, also in a run with fixedDt (so a
  /// deterministic run still leaves the network and other processes real time to answer in).
  int maxFps = 0;
  /// Written from the last rendered frame when the loop ends (PNG).
  std::string screenshot;
  std::string title = "Velquora";
  /// Desktop GL by default; the phone build's API when set.
  bool gles = false;
  /// Wait for the display's refresh on each frame (benchmarks turn it off).
  bool vsync = true;
};

class GameLoop {
 public:
  explicit GameLoop(Engine& engine) : engine_(engine) {}
  /// Opens the display and the sound device; on failure logs one line saying why and how to run
  /// without a display, and returns false (the program should then exit non-zero).
  bool Open(const LoopOptions& options);
  /// Runs frames, then closes what Open opened; returns the process exit code (non-zero when a
  /// screenshot was asked for and not written).
  int Run();
  /// Shows the frame just drawn (for callers that step the engine themselves, like benchmarks).
  void Present();
  /// Lets go of the renderer's GPU objects, the input devices and the window.
  void Close();

 private:
  Engine& engine_;
  LoopOptions options_;
  bool windowed_ = false;
};

}  // namespace vq
