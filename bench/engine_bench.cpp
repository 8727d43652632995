// Cost of one frame of the loop with 10,000 active components: Update dispatch alone, and with each
// component also resuming a routine every frame.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

using namespace vq;

struct Spinner : Component {
  float angle = 0;
  void Update() override { angle += Time::deltaTime() * 90.0f; }
};

struct Waiter : Component {
  int ticks = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  }
  void Start() override { StartCoroutine(Loop()); }
};

template <class T>
void Frame(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("C")->AddComponent<T>();
  engine.Step(1.0f / 60);  // Start everything
  for (auto _ : state) engine.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(Frame<Spinner>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame<Waiter>)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
