#include "platform/window/GameLoop.h"

#include <chrono>
#include <thread>

#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/window/Window.h"

namespace vq {

bool GameLoop::Open(const LoopOptions& o) {
  options_ = o;
  RenderSystem& rs = engine_.service<RenderSystem>();
  if (o.headless) {
    rs.UseBackend(std::make_unique<NullRenderBackend>());
    rs.SetViewportSize(o.width, o.height);
    Application::SetScreenSize(o.width, o.height);
    return true;
  }
  WindowOptions wo;
  wo.title = o.title;
  wo.width = o.width;
  wo.height = o.height;
  wo.gles = o.gles;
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
  return true;
}

int GameLoop::Run() {
  using clock = std::chrono::steady_clock;
  RenderSystem& rs = engine_.service<RenderSystem>();
  Window* w = windowed_ ? &engine_.service<Window>() : nullptr;
  auto last = clock::now();
  auto next = last;
  bool screenshotWritten = false;
  for (int frame = 0; !engine_.quitRequested() && (options_.frames < 0 || frame < options_.frames); ++frame) {
    if (w) {
      w->PollEvents();
      rs.SetViewportSize(w->width(), w->height());
    }
    float dt;
    if (options_.fixedDt > 0) {
      dt = static_cast<float>(options_.fixedDt);
    } else {
      auto now = clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine_.Step(dt);
    const bool lastFrame = engine_.quitRequested() || (options_.frames >= 0 && frame + 1 >= options_.frames);
    // The back buffer is undefined after a swap, so the picture is taken before it.
    if (lastFrame && !options_.screenshot.empty()) screenshotWritten = rs.SaveScreenshot(options_.screenshot);
    if (w) w->SwapBuffers();
    // Deterministic runs go as fast as they can; otherwise pace to the target frame rate.
    const int fps = QualitySettings::targetFrameRate();
    if (options_.fixedDt <= 0 && fps > 0) {
      next += std::chrono::microseconds(1000000 / fps);
      auto now = clock::now();
      if (next < now - std::chrono::milliseconds(100)) next = now;  // fell behind: do not race to catch up
      std::this_thread::sleep_until(next);
    }
  }
  // GL objects go while their context still exists.
  rs.UseBackend(nullptr);
  if (w) w->Close();
  // A picture asked for and not made is a failed run, so scripts that wait for it learn so.
  return options_.screenshot.empty() || screenshotWritten ? 0 : 5;
}

}  // namespace vq
