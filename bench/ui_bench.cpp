// Cost of the UI on the CPU with the gallery screen loaded (about 200 graphics, 1,500 characters):
// the per-frame draw list when nothing changed, a full rebuild after a screen-size change (every label
// re-laid out at the new glyph size), one pointer hit test, and one whole engine frame.
#include <benchmark/benchmark.h>

#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace vq;

struct Gallery {
  Engine engine;
  Gallery() {
    content::RegisterScenes(engine);
    engine.LoadScene(content::UI_GALLERY_SCENE);
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
  }
};

void DrawListSteady(benchmark::State& state) {
  Gallery g;
  UiSystem& ui = UiSystem::Get();
  for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList().indices.size());
  state.counters["triangles"] = static_cast<double>(ui.drawList().indices.size() / 3);
}
BENCHMARK(DrawListSteady)->Unit(benchmark::kMicrosecond);

void DrawListAfterResize(benchmark::State& state) {
  Gallery g;
  UiSystem& ui = UiSystem::Get();
  bool big = false;
  for (auto _ : state) {
    big = !big;
    ui.SetScreenSize(big ? 2400 : 1280, big ? 1080 : 720);
    benchmark::DoNotOptimize(ui.BuildDrawList().indices.size());
  }
}
BENCHMARK(DrawListAfterResize)->Unit(benchmark::kMicrosecond);

void RaycastTop(benchmark::State& state) {
  Gallery g;
  EventSystem& es = EventSystem::Get();
  for (auto _ : state) benchmark::DoNotOptimize(es.RaycastTop({1100, 400}));
}
BENCHMARK(RaycastTop)->Unit(benchmark::kMicrosecond);

void GalleryFrame(benchmark::State& state) {
  Gallery g;
  for (auto _ : state) {
    g.engine.Step(1.0f / 60);
    benchmark::DoNotOptimize(UiSystem::Get().BuildDrawList().indices.size());
  }
}
BENCHMARK(GalleryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
