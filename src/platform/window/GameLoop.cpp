#include "platform/window/GameLoop.h"

#include <chrono>
#include <thread>

#include "platform/audio/AudioService.h"
#include "platform/input/detail/InputSdl.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/detail/GLRenderBackend.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/window/detail/UiSdlBridge.h"
#include "platform/window/detail/Window.h"

namespace vq {

bool GameLoop::Open(const LoopOptions& o) {
  options_ = o;
  RenderSystem& rs = engine_.service<RenderSystem>();
  if (o.headless) {
    rs.UseBackend(std::make_unique<NullRenderBackend>());
    rs.SetViewportSize(o.width, o.height);
    Application::SetScreenSize(o.width, o.height);
    engine_.service<AudioService>();  // opens the sound device now, so a missing one is reported at start
    return true;
  }
  WindowOptions wo;
  wo.title = o.title;
  wo.width = o.width;
  wo.height = o.height;
  wo.gles = o.gles;
  wo.vsync = o.vsync;
  std::string why;
  Window& w = engine_.service<Window>();
  if (!w.Open(wo, &why)) {
    const std::string line = "No display: " + why +
                             ". Run with --headless, or under a virtual display: xvfb-run -a velquora ...";
    Log::error("{}", line);
    return false;
  }
  auto backend = CreateGLRenderBackend(w.isGles());
  if (!backend) {
    const std::string line = "No usable OpenGL: the shaders did not build. Run with --headless.";
    Log::error("{}", line);
    return false;
  }
  rs.UseBackend(std::move(backend));
  rs.SetViewportSize(w.width(), w.height());
  windowed_ = true;
  engine_.service<AudioService>();
  InputStartSdl();
  w.AddEventListener(InputFeedSdlEvent);
  AttachUiToWindow();
  return true;
}

void GameLoop::Present() {
  if (windowed_) engine_.service<Window>().SwapBuffers();
}

void GameLoop::Close() {
  // GL objects go while their context still exists.
  if (RenderSystem* rs = engine_.findService<RenderSystem>()) rs->UseBackend(nullptr);
  if (!windowed_) return;
  windowed_ = false;
  if (Window* w = engine_.findService<Window>()) w->Close();
  InputStopSdl();
}

int GameLoop::Run() {
  using clock = std::chrono::steady_clock;
  RenderSystem& rs = engine_.service<RenderSystem>();
  Window* w = windowed_ ? &engine_.service<Window>() : nullptr;
  auto last = clock::now();
  auto next = last;
  auto shown = last;
  std::vector<float> steps;
  bool screenshotWritten = false;
  for (int frame = 0; !engine_.quitRequested() && (options_.frames < 0 || frame < options_.frames); ++frame) {
    FramePacer* pacer = options_.pacer ? options_.pacer : engine_.framePacer();
    if (pacer && pacer->Done()) break;
    if (w) {
      w->PollEvents();
      rs.SetViewportSize(w->width(), w->height());
    }
    steps.clear();
    if (pacer) {
      const auto now = clock::now();
      pacer->Steps(std::chrono::duration<double>(now - shown).count(), steps);
      shown = now;
      last = now;  // when the pacer goes, the real clock takes over from here
    } else if (options_.fixedDt > 0) {
      steps.push_back(static_cast<float>(options_.fixedDt));
    } else {
      const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - last);
      last += micros;
      shown = last;
      steps.push_back(static_cast<float>(static_cast<double>(micros.count()) / 1e6));
    }
    if (steps.empty()) engine_.ShowOnly();
    for (size_t i = 0; i < steps.size() && !engine_.quitRequested(); ++i) engine_.Step(steps[i], i + 1 == steps.size());
    pacer = options_.pacer ? options_.pacer : engine_.framePacer();
    const bool lastFrame = engine_.quitRequested() || (options_.frames >= 0 && frame + 1 >= options_.frames) ||
                           (pacer && pacer->Done());
    // The back buffer is undefined after a swap, so the picture is taken before it.
    if (lastFrame && !options_.screenshot.empty()) screenshotWritten = rs.SaveScreenshot(options_.screenshot);
    if (w) w->SwapBuffers();
    if (frame == 0) Log::debug("GameLoop: first frame shown");
    // Deterministic runs (and a replay without a window) go as fast as they can, or as the cap allows;
    // otherwise pace to the target rate.
    const int fps = options_.maxFps > 0 ? options_.maxFps : QualitySettings::targetFrameRate();
    const bool paced = options_.maxFps > 0 || (pacer ? w != nullptr : options_.fixedDt <= 0);
    if (paced && fps > 0) {
      next += std::chrono::microseconds(1000000 / fps);
      auto now = clock::now();
      if (next < now - std::chrono::milliseconds(100)) next = now;  // fell behind: do not race to catch up
      std::this_thread::sleep_until(next);
    }
  }
  Close();
  // A picture asked for and not made is a failed run, so scripts that wait for it learn so.
  return options_.screenshot.empty() || screenshotWritten ? 0 : 5;
}

}  // namespace vq
