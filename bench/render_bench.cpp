// Frames per second of the RenderDemo scene at 1280x720 through the real GL backend (Mesa's software
// renderer under Xvfb or EGL offscreen), at quality levels 1 and 5, with draw calls and triangles per
// frame; a second variant adds moving traffic up to a race-sized frame (~30,000 triangles). Run: xvfb-run -a build/bench/render_bench   (or SDL_VIDEODRIVER=offscreen build/bench/render_bench)
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/window/GameLoop.h"

namespace {

using namespace vq;

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

/// Traffic for the crowded variant: drives along +z and wraps around, so batches re-merge every frame.
class Drive : public Component {
 public:
  float speed = 10;
  void Update() override {
    Vector3 p = transform()->position();
    p.z += speed * Time::deltaTime();
    if (p.z > 400) p.z -= 420;
    transform()->setPosition(p);
  }
};

/// Adds n moving traffic cars (about 230 triangles each) to the demo, for a race-sized frame.
void AddTraffic(int n) {
  MeshBuilder b;
  b.AddBox({-0.95f, 0.35f, -2.1f}, {0.95f, 1.0f, 2.1f}, Color::Hex(0x3060c0));
  b.AddBox({-0.85f, 1.0f, -1.2f}, {0.85f, 1.55f, 0.6f}, Color::Hex(0x27323d));
  b.AddWedge({-0.85f, 1.0f, 0.6f}, {0.85f, 1.55f, 1.4f}, Color::Hex(0x27323d));
  for (float x : {-0.9f, 0.9f})
    for (float z : {-1.35f, 1.35f}) b.AddWheel({x, 0.36f, z}, 0.36f, 0.28f, 12, Color::Hex(0x1c1c1e));
  auto mesh = b.Build("TrafficCar");
  auto mat = std::make_shared<Material>("Traffic");
  for (int i = 0; i < n; ++i) {
    GameObject* car = GameObject::Create("Traffic");
    car->transform()->setPosition({-5.6f + 3.75f * static_cast<float>(i % 4), 0, static_cast<float>(i) * 3.3f});
    AddMeshRenderer(car, mesh, mat);
    car->AddComponent<Drive>()->speed = 8.0f + static_cast<float>(i % 5);
  }
}

void DemoFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine engine;
  Application::SetHeadless(false);
  LoopOptions o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  GameLoop display(engine);
  // A busy virtual display sometimes refuses a connection; try a few times before giving up.
  bool open = false;
  for (int attempt = 0; attempt < 5 && !open; ++attempt) {
    open = display.Open(o);
    if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  if (!open) {
    state.SkipWithError("no GL context (see the log line above)");
    return;
  }
  RenderSystem& rs = engine.service<RenderSystem>();
  content::RegisterScenes(engine);
  if (state.range(1) >= 0) {
    engine.LoadScene(content::RENDER_DEMO_SCENE);
    if (state.range(1) > 0) AddTraffic(static_cast<int>(state.range(1)));
  } else {
    // Only a camera under the sky: what the full-screen passes (sky, post, present) cost on their own.
    GameObject::Create("Camera")->AddComponent<Camera>();
  }
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) {  // first uploads and shadow map out of the way
    engine.Step(1.0f / 60.0f);
    display.Present();
  }
  double drawCalls = 0, triangles = 0;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    engine.Step(1.0f / 60.0f);
    display.Present();
    rs.Finish();  // count the GPU's (here: the CPU rasteriser's) work in the frame it belongs to
    drawCalls += rs.lastFrame().drawCalls;
    triangles += rs.lastFrame().triangles;
  }
  const double n = static_cast<double>(state.iterations());
  // All threads' CPU time (the software rasteriser's too): the frame's work, whatever else the
  // machine is busy with.
  state.counters["cpuMsPerFrame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / n;
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = drawCalls / n;
  state.counters["triangles"] = triangles / n;
  display.Close();
}
// Arguments: quality level, extra moving traffic cars (0 = the demo as it is, -1 = no scene, sky only).
BENCHMARK(DemoFrame)->Args({1, -1})->Args({1, 0})->Args({3, 0})->Args({5, 0})->Args({1, 110})->Args({5, 110})->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
