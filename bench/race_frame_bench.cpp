// Cost of a headless race frame on the real bike with its HUD, ridden by the autopilot in two-way
// traffic at a fixed 1/60 s: frame time (median, 99th percentile), heap allocations the main thread
// makes per frame after the warm-up (counted by replacing operator new in this program), the cars on
// the road and the peak resident memory. The renderer runs its null backend: culling, batching and the
// UI's layout all run, the GPU calls do not.
// Usage: race_frame_bench [--cars=24] [--frames=3600] [--warmup=900] [--quality=3] [--weather=1] [--scenery=1]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "RaceRun.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/GameLoop.h"

namespace {

// The counter has to be a plain static: operator new is called before main and from every thread, and
// only the main thread's allocations are the frame's.
thread_local bool countThisThread = false;
unsigned long long allocations = 0;

void* Allocate(std::size_t n, std::size_t align) {
  if (countThisThread) ++allocations;
  if (n == 0) n = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}

// A frame after the warm-up, apart so a profiler can collect these alone
// (valgrind --tool=callgrind --toggle-collect=MeasuredFrame*).
[[gnu::noinline]] void MeasuredFrame(vq::Engine& engine) { engine.Step(1.0f / 60); }

}  // namespace

void* operator new(std::size_t n) { return Allocate(n, 0); }
void* operator new[](std::size_t n) { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try { return Allocate(n, 0); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try { return Allocate(n, 0); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  using namespace vq;
  const bench::RaceChoice choice = bench::ChoiceFromArgs(argc, argv);
  const int frames = bench::IntArg(argc, argv, "frames", 3600);
  const int warmup = bench::IntArg(argc, argv, "warmup", 900);
  const std::string dir = bench::FreshDataDir("velquora-race-frame-bench");
  Log::Init(dir, "warn");  // the race's info lines would time the log, not the race
  Engine engine;
  Application::SetHeadless(true);
  bench::PrepareRace(engine, dir, choice);
  GameLoop loop(engine);
  LoopOptions lo;
  lo.headless = true;
  lo.fixedDt = 1.0 / 60.0;
  if (!loop.Open(lo) || !bench::StartRace(engine, choice)) {
    std::fprintf(stderr, "race scene did not start\n");
    return 1;
  }
  using clock = std::chrono::steady_clock;
  std::vector<double> frameMs, allocs, cars;
  frameMs.reserve(static_cast<size_t>(frames));
  allocs.reserve(static_cast<size_t>(frames));
  cars.reserve(static_cast<size_t>(frames));
  countThisThread = true;
  unsigned long long warmAllocs = 0;
  for (int f = 0; f < warmup + frames && !engine.quitRequested(); ++f) {
    const unsigned long long before = allocations;
    const auto t0 = clock::now();
    if (f < warmup)
      engine.Step(1.0f / 60);
    else
      MeasuredFrame(engine);
    const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    const unsigned long long made = allocations - before;
    if (f < warmup) {
      warmAllocs += made;
      continue;
    }
    frameMs.push_back(ms);
    allocs.push_back(static_cast<double>(made));
    cars.push_back(bench::LiveCars());
  }
  countThisThread = false;
  double total = 0;
  for (double a : allocs) total += a;
  const double n = static_cast<double>(std::max<size_t>(1, allocs.size()));
  std::printf("race_frame_bench: real bike and HUD, two-way traffic, cap %d cars, quality %d, %zu frames after %d of warm-up\n",
              choice.cars, choice.quality, frameMs.size(), warmup);
  std::printf("  cars on the road: median %.0f, most %.0f\n", bench::Percentile(cars, 0.5), bench::Percentile(cars, 1.0));
  std::printf("  frame_ms_median %.4f\n  frame_ms_p99 %.4f\n  frame_ms_max %.4f\n", bench::Percentile(frameMs, 0.5),
              bench::Percentile(frameMs, 0.99), bench::Percentile(frameMs, 1.0));
  std::printf("  allocs_per_frame_mean %.2f\n  allocs_per_frame_median %.0f\n  allocs_per_frame_max %.0f\n", total / n,
              bench::Percentile(allocs, 0.5), bench::Percentile(allocs, 1.0));
  std::printf("  allocations_after_warmup %.0f\n  allocations during warm-up %llu\n", total, warmAllocs);
  std::printf("  visible renderers %d, batches %d, draw calls %d\n", RenderSystem::current().lastFrame().visibleRenderers,
              RenderSystem::current().lastFrame().batches, RenderSystem::current().lastFrame().drawCalls);
  std::printf("  peak_rss_mib %.1f\n", bench::PeakResidentMiB());
  loop.Close();
  return 0;
}
