// The home screen: a cold start of the game, windowed, from process start to the first home frame that
// takes input (through the boot scene, and straight into "Garage"), and to that frame on the screen (it
// is drawn after the home takes input, and the driver builds its shaders on the first draws), and the
// cost of one home frame at quality levels 1, 3 and 5 through the real GL backend (and of the showroom
// without the screen). Run: xvfb-run -a build/bench/home_bench
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "content/audio/GameClips.h"
#include "content/bike/BikeTemplates.h"
#include "content/scenes/Scenes.h"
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
using clock_type = std::chrono::steady_clock;

std::string GameBinary() { return (fs::read_symlink("/proc/self/exe").parent_path() / "../src/velquora").string(); }

constexpr const char* kHomeReady = "MainMenu: home screen ready";
constexpr const char* kFirstFrameShown = "GameLoop: first frame shown";

/// Starts the game and returns the seconds until its log says the home screen is ready, or, at debug
/// level, that the first frame was shown (negative on failure); the game is then stopped.
double TimeToHome(const std::string& dataDir, const std::string& scene, bool toFirstFrame) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const auto t0 = clock_type::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 2);
    close(out[0]);
    const std::string exe = GameBinary();
    execl(exe.c_str(), exe.c_str(), "--scene", scene.c_str(), "--frames", "2000", "--data-dir", dataDir.c_str(),
          "--log-level", toFirstFrame ? "debug" : "info", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* in = fdopen(out[0], "r");
  double seconds = -1;
  char line[1024];
  while (in && fgets(line, sizeof line, in)) {
    if (std::string(line).find(toFirstFrame ? kFirstFrameShown : kHomeReady) != std::string::npos) {
      seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
      break;
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (in) fclose(in);
  return seconds;
}

/// A data directory of a game that has been started once (first-run defaults written, the graphics
/// test done), copied fresh for each start.
const std::string& PreparedData() {
  static const std::string dir = [] {
    std::string d = (fs::temp_directory_path() / ("velquora-home-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(d);
    const std::string cmd = GameBinary() + " --frames 700 --data-dir " + d + " --log-level off";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "home_bench: the preparing run failed\n");
    return d;
  }();
  return dir;
}

void ColdStart(benchmark::State& state, const char* scene, bool toFirstFrame) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("run under a display: xvfb-run -a build/bench/home_bench");
    return;
  }
  const std::string base = PreparedData();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = base + "-run" + std::to_string(run++);
    fs::remove_all(dir);
    fs::copy(base, dir, fs::copy_options::recursive);
    state.ResumeTiming();
    const double s = TimeToHome(dir, scene, toFirstFrame);
    state.PauseTiming();
    fs::remove_all(dir);
    if (s < 0) state.SkipWithError("the home screen never said it was ready");
    state.SetIterationTime(s);
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(ColdStart, boot, "Boot", false)->Iterations(1)->Repetitions(10)->UseManualTime()->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ColdStart, straight_home, "Garage", false)->Iterations(1)->Repetitions(10)->UseManualTime()->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ColdStart, straight_home_shown, "Garage", true)->Iterations(1)->Repetitions(10)->UseManualTime()->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void HomeFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const fs::path dir = fs::temp_directory_path() / ("velquora-home-frame-" + std::to_string(getpid()));
  fs::create_directories(dir);
  Log::Init(dir.string(), "off");
  Engine engine;
  Application::SetPersistentDataPath(dir.string());
  Application::SetHeadless(false);
  Prefs::Open(dir.string());
  LoopOptions o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  GameLoop display(engine);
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
  content::RegisterGameClips();
  content::RegisterBikeTemplates();
  content::RegisterScenes(engine);
  engine.LoadScene(content::HOME_SCENE);
  for (int i = 0; i < 10; ++i) {
    engine.Step(1.0f / 60.0f);
    display.Present();
  }
  // The level under test, with the home scene's light count (the first start's graphics test, which
  // would try its own levels, waits longer than the frames measured here).
  if (SettingController* q = SettingController::instance) q->SetQualityLevel(static_cast<int>(state.range(0)));
  if (state.range(1) == 0)
    if (GameObject* canvas = GameObject::Find("HomeCanvas")) canvas->SetActive(false);
  for (int i = 0; i < 5; ++i) {
    engine.Step(1.0f / 60.0f);
    display.Present();
  }
  double triangles = 0;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    engine.Step(1.0f / 60.0f);
    display.Present();
    rs.Finish();
    triangles += rs.lastFrame().triangles;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cpuMsPerFrame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / n;
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["triangles"] = triangles / n;
  state.counters["level"] = static_cast<double>(QualitySettings::GetQualityLevel());
  display.Close();
  fs::remove_all(dir);
}
// Arguments: quality level, and 1 with the home screen over the showroom (0: the showroom alone).
BENCHMARK(HomeFrame)->Args({1, 1})->Args({3, 1})->Args({5, 1})->Args({3, 0})->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
