// Frames per second of the RenderDemo scene at 1280x720 through the real GL backend (Mesa's software
// renderer under Xvfb or EGL offscreen), at quality levels 1 and 5, with draw calls and triangles per
// frame. Run: xvfb-run -a build/bench/render_bench   (or SDL_VIDEODRIVER=offscreen build/bench/render_bench)
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <epoxy/gl.h>

#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/window/Window.h"

namespace {

using namespace vq;

void DemoFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine engine;
  Application::SetHeadless(false);
  WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  o.resizable = false;
  Window& window = engine.service<Window>();
  std::string why;
  if (!window.Open(o, &why)) {
    state.SkipWithError(("no GL context: " + why).c_str());
    return;
  }
  RenderSystem& rs = engine.service<RenderSystem>();
  rs.UseBackend(CreateGLRenderBackend(false));
  rs.SetViewportSize(window.width(), window.height());
  content::RegisterScenes(engine);
  engine.LoadScene(content::RENDER_DEMO_SCENE);
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) {  // first uploads and shadow map out of the way
    engine.Step(1.0f / 60.0f);
    window.SwapBuffers();
  }
  double drawCalls = 0, triangles = 0;
  for (auto _ : state) {
    engine.Step(1.0f / 60.0f);
    window.SwapBuffers();
    glFinish();  // count the GPU's (here: the CPU rasteriser's) work in the frame it belongs to
    drawCalls += rs.lastFrame().drawCalls;
    triangles += rs.lastFrame().triangles;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = drawCalls / n;
  state.counters["triangles"] = triangles / n;
  rs.UseBackend(nullptr);
  window.Close();
}
BENCHMARK(DemoFrame)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
