// The program's frame loop: opens the display (a window with the GL renderer, or nothing with the null
// renderer when headless), then steps the engine, draws and paces frames until the game quits.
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
  /// Written from the last rendered frame when the loop ends (PNG).
  std::string screenshot;
  std::string title = "Velquora";
  /// Desktop GL by default; the phone build's API when set.
  bool gles = false;
};

class GameLoop {
 public:
  explicit GameLoop(Engine& engine) : engine_(engine) {}
  /// Opens the display; on failure logs one line saying why and how to run without a display, and
  /// returns false (the program should then exit non-zero).
  bool Open(const LoopOptions& options);
  /// Runs frames; returns the process exit code (non-zero when a screenshot was asked for and not written).
  int Run();

 private:
  Engine& engine_;
  LoopOptions options_;
  bool windowed_ = false;
};

}  // namespace vq
