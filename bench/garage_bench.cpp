// The garage: the cost of one frame of the home scene with the garage's editing view open (the display
// bike, the bike list with its pictures, the upgrade rows and the restyling lists) through the real GL
// backend at quality levels 1, 3 and 5, the same frame's game-side work alone on the null renderer, and
// the time to photograph every catalogue bike for the list. Run: xvfb-run -a build/bench/garage_bench
// (or SDL_VIDEODRIVER=offscreen build/bench/garage_bench)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/MainMenu.h"
#include "game/garage/BikePictures.h"
#include "game/garage/BikeSelect.h"
#include "game/ui/SettingController.h"
#include "platform/core/Engine.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/window/GameLoop.h"

namespace {

using namespace vq;
namespace fs = std::filesystem;

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

/// An engine on a fresh data directory with the game's scenes, windowed through GL unless headless.
struct Rig {
  fs::path dir = fs::temp_directory_path() / ("velquora-garage-bench-" + std::to_string(getpid()));
  Engine engine;
  GameLoop display{engine};
  bool open = false;

  explicit Rig(bool headless) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::Init(dir.string(), "off");
    Application::SetPersistentDataPath(dir.string());
    Application::SetHeadless(headless);
    Prefs::Open(dir.string());
    DBController::Shutdown();
    LoopOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.headless = headless;
    for (int attempt = 0; attempt < 5 && !open; ++attempt) {
      open = display.Open(o);
      if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    RacingGameConfig::ClearRegisteredPrefabs();
    content::RegisterGameClips();
    content::RegisterBikeTemplates();
    content::RegisterScenes(engine);
  }
  ~Rig() {
    display.Close();
    DBController::Shutdown();
    fs::remove_all(dir);
  }
  void Frame() {
    engine.Step(1.0f / 60.0f);
    display.Present();
  }
  /// The home scene with the garage's editing view open on the starter bike.
  void OpenGarage() {
    engine.LoadScene(content::HOME_SCENE);
    for (int i = 0; i < 5; ++i) Frame();
    HomeContext* ctx = FindObjectOfType<HomeContext>();
    if (MainMenu* menu = ctx ? ctx->mainMenu.get() : nullptr) menu->StartEditing();
    for (int i = 0; i < 40; ++i) Frame();  // the camera's slide and the bars settle
  }
};

void GarageFrame(benchmark::State& state) {
  const bool headless = state.range(0) < 0;
  Rig rig(headless);
  if (!rig.open) {
    state.SkipWithError("no GL context (see the log line above)");
    return;
  }
  rig.OpenGarage();
  if (!headless)
    if (SettingController* q = SettingController::instance) q->SetQualityLevel(static_cast<int>(state.range(0)));
  for (int i = 0; i < 5; ++i) rig.Frame();
  RenderSystem& rs = rig.engine.service<RenderSystem>();
  double triangles = 0, drawCalls = 0;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    rig.Frame();
    rs.Finish();
    triangles += rs.lastFrame().triangles;
    drawCalls += rs.lastFrame().drawCalls;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cpuMsPerFrame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / n;
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["triangles"] = triangles / n;
  state.counters["drawCalls"] = drawCalls / n;
}
// Argument: quality level (-1: the null renderer, the garage's and the engine's own work only).
BENCHMARK(GarageFrame)->Arg(-1)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BikePicturesRender(benchmark::State& state) {
  Rig rig(false);
  if (!rig.open) {
    state.SkipWithError("no GL context (see the log line above)");
    return;
  }
  rig.OpenGarage();
  int photographed = 0;
  for (auto _ : state) {
    BikePictures::Reset();
    photographed = BikePictures::RenderAll();
  }
  state.counters["bikes"] = photographed;
  if (photographed == 0) state.SkipWithError("nothing was photographed");
}
BENCHMARK(BikePicturesRender)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
