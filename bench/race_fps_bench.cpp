// Frames per second of a race through the real GL backend (Mesa's software renderer under Xvfb, or EGL
// offscreen): the real bike and HUD ridden by the autopilot in two-way traffic at a fixed 1/60 s, each
// frame finished on the GPU before the next starts so its whole cost counts. Prints the median frame
// time as frames per second, the mean rate, CPU time per frame of all threads, draw calls, triangles.
// Usage: race_fps_bench [--quality=3] [--width=1280] [--height=720] [--frames=600] [--warmup=600]
//        [--cars=24] [--weather=1] [--scenery=1] [--screenshot=FILE]
// Two cores: taskset -c 0,1 race_fps_bench ...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "RaceRun.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/GameLoop.h"

namespace {

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::string StringArg(int argc, char** argv, const char* name) {
  const std::string key = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(key, 0) == 0) return argv[i] + key.size();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vq;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const bench::RaceChoice choice = bench::ChoiceFromArgs(argc, argv);
  const int frames = bench::IntArg(argc, argv, "frames", 600);
  const int warmup = bench::IntArg(argc, argv, "warmup", 600);
  const std::string shot = StringArg(argc, argv, "screenshot");
  const std::string dir = bench::FreshDataDir("velquora-race-fps-bench");
  Log::Init(dir, "warn");
  Engine engine;
  Application::SetHeadless(false);
  bench::PrepareRace(engine, dir, choice);
  GameLoop loop(engine);
  LoopOptions lo;
  lo.width = bench::IntArg(argc, argv, "width", 1280);
  lo.height = bench::IntArg(argc, argv, "height", 720);
  lo.vsync = false;
  lo.fixedDt = 1.0 / 60.0;
  // A busy virtual display sometimes refuses a connection; try a few times before giving up.
  bool open = false;
  for (int attempt = 0; attempt < 5 && !open; ++attempt) {
    open = loop.Open(lo);
    if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  if (!open || !bench::StartRace(engine, choice)) {
    std::fprintf(stderr, "no GL context or no race scene\n");
    return 1;
  }
  RenderSystem& rs = engine.service<RenderSystem>();
  using clock = std::chrono::steady_clock;
  for (int f = 0; f < warmup; ++f) {
    engine.Step(1.0f / 60);
    loop.Present();
  }
  rs.Finish();
  std::vector<double> frameMs;
  double calls = 0, tris = 0;
  const double cpu0 = ProcessCpuSeconds();
  const auto start = clock::now();
  for (int f = 0; f < frames && !engine.quitRequested(); ++f) {
    const auto t0 = clock::now();
    engine.Step(1.0f / 60);
    if (f + 1 == frames && !shot.empty()) rs.SaveScreenshot(shot);
    loop.Present();
    rs.Finish();
    frameMs.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    calls += rs.lastFrame().drawCalls;
    tris += rs.lastFrame().triangles;
  }
  const double wall = std::chrono::duration<double>(clock::now() - start).count();
  const double n = static_cast<double>(std::max<size_t>(1, frameMs.size()));
  const double median = bench::Percentile(frameMs, 0.5);
  std::printf("race_fps_bench: %dx%d, quality %d, cap %d cars, %zu frames after %d of warm-up\n", lo.width, lo.height,
              choice.quality, choice.cars, frameMs.size(), warmup);
  std::printf("  fps_median %.1f\n  fps_mean %.1f\n  frame_ms_p90 %.2f\n  cpu_ms_per_frame %.2f\n", 1000.0 / median,
              n / wall, bench::Percentile(frameMs, 0.9), (ProcessCpuSeconds() - cpu0) * 1000.0 / n);
  std::printf("  draw_calls %.0f\n  triangles %.0f\n  cars_on_road %d\n", calls / n, tris / n, bench::LiveCars());
  std::printf("  lights: %d per pixel, %d per vertex, shadows %s\n", rs.lastFrame().pixelLights, rs.lastFrame().vertexLights,
              rs.lastFrame().shadowsDrawn ? "on" : "off");
  loop.Close();
  return 0;
}
