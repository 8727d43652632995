// The game's own sounds played through the real OpenAL path into a wave file and measured there.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <thread>

#include "content/audio/GameClips.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "support/TestSupport.h"
#include "support/WaveCapture.h"

namespace vq::content {
namespace {

// Initialised before main runs, so the route is in place before a test can open the audio service.
const std::string kWave = test::RouteOpenALToWaveFile();

// Share of the energy above hz in the middle of what was captured.
double ShareAbove(const std::vector<float>& x, size_t from, size_t to, int rate, double hz) {
  const size_t n = 1024;
  double high = 0, all = 0;
  // Stretches of 1024 samples start a third of the range apart: a range of 9000 gives starts at 0,
  // 3000 and 6000 from its beginning. A range shorter than 1024 is not measured and yields 0.
  for (size_t start = from; start + n <= to; start += (to - from) / 3) {
    for (size_t k = 1; k < n / 2; ++k) {
      std::complex<double> acc = 0;
      for (size_t i = 0; i < n; ++i) {
        // The Hann window fades the cut edges, which would otherwise smear energy into high bins
        // and look like a whistle.
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1));
        acc += w * x[start + i] * std::polar(1.0, -2 * M_PI * static_cast<double>(k * i) / static_cast<double>(n));
      }
      all += std::norm(acc);
      // Bin k stands for k * rate / 1024 Hz. At 44100 Hz, bin 326 (about 14040 Hz) is the first
      // one above 14000.
      if (static_cast<double>(k) * rate / static_cast<double>(n) > hz) high += std::norm(acc);
    }
  }
  return all > 0 ? high / all : 0;
}

class GameClipsHeardTest : public test::EngineTest {
 protected:
  void TearDown() override {
    // The choice is static and would carry over into later tests.
    AudioService::SetDefaultChoice(AudioService::Choice::Auto);
    EngineTest::TearDown();
    std::remove(kWave.c_str());
  }
};

TEST_F(GameClipsHeardTest, EngineRevvedThreeTimesUpIsLoudAndFreeOfWhistle) {
  AudioService::SetDefaultChoice(AudioService::Choice::OpenAL);
  // Asking for the service makes it apply the choice, so the choice has to be set before this
  // line.
  if (engine->service<AudioService>().silent()) GTEST_SKIP() << "OpenAL could not open its wave-file output here";
  auto* s = GameObject::Create("Bike")->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->clip = SynthesizeClip(clips::HighEngine);
  s->loop = true;
  s->pitch = 3;
  s->Play();
  // 25 rounds of 20 ms leave about half a second of real time for sound to be written while the
  // engine keeps stepping.
  for (int i = 0; i < 25; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frames(1);
  }
  // The engine and its audio service go before the file is read, so nothing is still playing into
  // it.
  engine.reset();
  const test::WaveCapture cap = test::ReadWave(kWave);
  ASSERT_GT(cap.rate, 0);
  const auto& x = cap.firstChannel;
  // Cuts the near-silence at both ends, so that the loudness covers only what was heard. The
  // whistle check further down takes just the middle half of this range, away from the start and
  // stop.
  size_t first = 0, last = x.size();
  while (first < last && std::fabs(x[first]) < 0.01f) ++first;
  while (last > first && std::fabs(x[last - 1]) < 0.01f) --last;
  ASSERT_GT(last - first, static_cast<size_t>(cap.rate / 10)) << "at least a tenth of a second was heard";
  double e = 0;
  for (size_t i = first; i < last; ++i) e += static_cast<double>(x[i]) * x[i];
  EXPECT_GT(std::sqrt(e / static_cast<double>(last - first)), 0.1);
  // The device's resampling folds anything past its own top back down as a whistle.
  EXPECT_LT(ShareAbove(x, first + (last - first) / 4, last - (last - first) / 4, cap.rate, 14000), 0.01);
}

}  // namespace
}  // namespace vq::content
