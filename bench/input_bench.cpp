// Cost of a frame whose touch events number from a handful to the most a frame may hold: every finger
// goes down, moves and lifts. The time per event stays flat as the count grows.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputService.h"
#include "platform/services/Log.h"

namespace {

using namespace vq;

void TouchFrames(benchmark::State& state) {
  spdlog::set_level(spdlog::level::off);  // the fingers past the most a frame keeps are reported
  Engine engine;
  InputService& input = engine.service<InputService>();
  const int64_t n = state.range(0) / 3;
  for (auto _ : state) {
    for (int64_t i = 0; i < n; ++i) InputScript::TouchDown(i, {static_cast<float>(i), 1});
    for (int64_t i = 0; i < n; ++i) InputScript::TouchMove(i, {static_cast<float>(i), 2});
    for (int64_t i = 0; i < n; ++i) InputScript::TouchUp(i, {static_cast<float>(i), 3});
    input.BeginFrame();
    input.BeginFrame();
    benchmark::DoNotOptimize(input.touchCount());
  }
  state.SetItemsProcessed(state.iterations() * n * 3);
}

BENCHMARK(TouchFrames)->RangeMultiplier(4)->Range(12, 4096)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
