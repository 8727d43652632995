// Start-up cost of the game's synthesized sounds, and the per-frame cost of input and audio upkeep.
#include <benchmark/benchmark.h>

#include "content/audio/GameClips.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputService.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace {

using namespace vq;

// Everything RegisterGameClips makes at start-up, made one after another on one core.
void BM_SynthesizeAllClips(benchmark::State& state) {
  size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (const std::string& n : content::GameClipNames()) {
      auto c = content::SynthesizeClip(n);
      samples += c->data().size();
      benchmark::DoNotOptimize(c);
    }
  }
  state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// What start-up actually waits for: the clips made side by side.
void BM_StartupClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeAllClips());
}
BENCHMARK(BM_StartupClips)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SynthesizeClip(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeClip(name));
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, IdleEngine, content::clips::IdleEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, HighEngine, content::clips::HighEngine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, BasicMetal, content::clips::BasicMetal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, HomeMusic, content::clips::HomeMusic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, Crash, content::clips::Crash)->Unit(benchmark::kMillisecond);

// A race frame's input: a held key, a finger and a tilt reading, turned into this frame's state.
void BM_InputFrame(benchmark::State& state) {
  Engine engine;
  auto& input = engine.service<InputService>();
  InputScript::KeyDown("up");
  InputScript::TouchDown(1, {100, 100});
  int64_t f = 0;
  for (auto _ : state) {
    InputScript::SetAcceleration({0.1f * static_cast<float>(f % 3), 0, -1});
    InputScript::TouchMove(1, {100.0f + static_cast<float>(f % 7), 100});
    input.BeginFrame();
    ++f;
  }
}
BENCHMARK(BM_InputFrame);

// Upkeep of the bike's eight sources and the interface channels on the silent device.
void BM_AudioFrame(benchmark::State& state) {
  Application::SetHeadless(true);
  Engine engine;
  auto& audio = engine.service<AudioService>();
  auto clip = content::SynthesizeClip(content::clips::HighEngine);
  for (int i = 0; i < 10; ++i) {
    auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->Play();
  }
  for (auto _ : state) {
    audio.BeginFrame();
    audio.Render();
  }
}
BENCHMARK(BM_AudioFrame);

}  // namespace

int main(int argc, char** argv) {
  vq::Log::Init("", "off");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
