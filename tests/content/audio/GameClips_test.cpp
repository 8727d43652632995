/*
 * Measures the synthesised clips directly as sample data, with no playback involved. The suite
 * registers the clips once, and the tests then look them up by name or synthesise fresh ones, so
 * they do not depend on each other's order. IsLoopClip splits the checks: loops are judged at the
 * seam where the end meets the start, one-shots at their quiet ends. The helpers reduce samples to
 * loudness, rank and spectral share, which the limits are compared with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "content/audio/GameClips.h"
#include "platform/services/Resources.h"

namespace vq::content {
namespace {

// Root mean square over the half-open range from..to, summed in double so that long clips do not
// lose precision. An empty range gives 0.
float Rms(const std::vector<float>& x, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to; ++i) s += static_cast<double>(x[i]) * x[i];
  return to > from ? static_cast<float>(std::sqrt(s / static_cast<double>(to - from))) : 0;
}

// Takes a copy because it sorts. The rank is rounded down: with 1002 values and p = 0.995 it is
// 995.995, so element 995 is returned. The list must not be empty, since size() - 1 would wrap
// around.
float Percentile(std::vector<float> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Share of the signal's energy above `hz`, from Hann-windowed transforms of a few stretches.
double EnergyAbove(const std::vector<float>& x, int rate, double hz) {
  const size_t n = 1024;
  double high = 0, all = 0;
  // Starts lie a quarter of the clip apart: 44100 samples give 0, 11025, 22050 and 33075. A clip
  // shorter than 1024 samples is not measured and yields 0, which would pass an upper limit.
  for (size_t start = 0; start + n <= x.size(); start += x.size() / 4) {
    // Bin 0 is left out, so a constant offset does not count as energy.
    for (size_t k = 1; k < n / 2; ++k) {
      std::complex<double> acc = 0;
      for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1));
        acc += w * x[start + i] * std::polar(1.0, -2 * M_PI * static_cast<double>(k * i) / static_cast<double>(n));
      }
      const double e = std::norm(acc);
      all += e;
      // At 44100 Hz a bin is about 43 Hz wide, so for a limit of 7000 the first bin counted is
      // 163, near 7020 Hz.
      if (static_cast<double>(k) * rate / static_cast<double>(n) > hz) high += e;
    }
  }
  return all > 0 ? high / all : 0;
}

// Set VELQUORA_SOUND_DUMP to a directory to listen to what the game will play.
void DumpIfAsked(const AudioClip& c) {
  const char* dir = std::getenv("VELQUORA_SOUND_DUMP");
  if (!dir) return;
  FILE* f = std::fopen((std::string(dir) + "/" + c.name() + ".wav").c_str(), "wb");
  if (!f) return;
  const uint32_t bytes = static_cast<uint32_t>(c.data().size() * 2), rate = static_cast<uint32_t>(c.frequency());
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  // The RIFF size counts everything after its own field: 36 header bytes plus the samples. 100
  // samples take 200 bytes, so 236 is written.
  std::fwrite("RIFF", 1, 4, f); u32(36 + bytes); std::fwrite("WAVEfmt ", 1, 8, f);
  // The format block in order: its length of 16, PCM, one channel, sample rate, bytes per second,
  // bytes per sample and bits per sample. These must agree with the 16-bit mono samples written
  // below.
  u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  std::fwrite("data", 1, 4, f); u32(bytes);
  for (float s : c.data()) {
    // Clamping comes first, so a sample of 1.2 is written as 32767 instead of overflowing the
    // 16-bit value.
    const int16_t v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
    std::fwrite(&v, 2, 1, f);
  }
  std::fclose(f);
}

class GameClipsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGameClips(); }
};

TEST_F(GameClipsTest, EveryClipTheGameNamesIsFoundByName) {
  for (const char* n : {"BasicMetal", "HomeMusic", "IdleEngine", "LowEngine", "HighEngine", "Nitro",
                        "SwitchGear", "Scrape", "Horn", "Button", "GameOver", "ClaimReward", "Crash"}) {
    auto viaResources = Resources::Load<AudioClip>(std::string("Sounds/") + n);
    ASSERT_NE(viaResources, nullptr) << n;
    EXPECT_EQ(viaResources->name(), n);
    // Both ways of asking must give the same object, not merely equal sound.
    EXPECT_EQ(GameClip(n), viaResources) << "registered once, shared";
  }
  EXPECT_EQ(GameClip("NoSuchSound"), nullptr);
  EXPECT_EQ(SynthesizeClip("NoSuchSound"), nullptr);
  RegisterGameClips();
  EXPECT_EQ(GameClip("Horn"), Resources::Load<AudioClip>("Sounds/Horn")) << "a second call makes nothing new";
}

TEST_F(GameClipsTest, NoClipIsSilentOrClipped) {
  // Walks the registered names rather than a fixed list, so a newly added clip is checked without
  // touching this test.
  for (const std::string& n : GameClipNames()) {
    auto c = GameClip(n);
    ASSERT_NE(c, nullptr) << n;
    // Written before the level checks, so a clip that fails them can still be listened to.
    DumpIfAsked(*c);
    const auto& x = c->data();
    ASSERT_GT(c->length(), 0.04f) << n;
    // The peak is the largest absolute sample, so a negative swing counts as much as a positive
    // one.
    const float peak = std::accumulate(x.begin(), x.end(), 0.0f, [](float m, float s) { return std::max(m, std::fabs(s)); });
    EXPECT_GT(Rms(x, 0, x.size()), 0.05f) << n;
    EXPECT_GT(peak, 0.4f) << n;
    EXPECT_LE(peak, 1.0f) << n;
  }
}

TEST_F(GameClipsTest, LoopsJoinWithoutAClick) {
  for (const std::string& n : GameClipNames()) {
    if (!IsLoopClip(n)) continue;
    const auto& x = GameClip(n)->data();
    const size_t last = x.size() - 1;
    std::vector<float> d1, d2;
    // d1 holds the steps between neighbouring samples and d2 the bends, meaning how much one step
    // differs from the next. A jump shows in the first, a sudden corner in the second.
    for (size_t i = 1; i < x.size(); ++i) d1.push_back(std::fabs(x[i] - x[i - 1]));
    for (size_t i = 2; i < x.size(); ++i) d2.push_back(std::fabs(x[i] - 2 * x[i - 1] + x[i - 2]));
    // Across the seam the wave moves no more than it does almost anywhere inside the loop.
    const float seam1 = std::fabs(x[0] - x[last]);
    // Two bends touch the seam, one centred on the first sample and one on the last. A loop that
    // ends 0.2, 0.3 and starts 0.4, 0.5 has a step of 0.1 and both bends at 0, so it joins
    // smoothly.
    const float seam2 = std::fabs(x[1] - 2 * x[0] + x[last]);
    const float seam2b = std::fabs(x[0] - 2 * x[last] + x[last - 1]);
    EXPECT_LE(seam1, Percentile(d1, 0.995)) << n;
    EXPECT_LE(seam2, Percentile(d2, 0.995)) << n;
    EXPECT_LE(seam2b, Percentile(d2, 0.995)) << n;
    // And the loudness does not jump either: first and last 20 ms differ no more than neighbours do.
    const size_t w = static_cast<size_t>(0.02f * static_cast<float>(GameClip(n)->frequency()));
    std::vector<float> level;
    // Only whole blocks are measured; a shorter remainder at the end is left out here, while the
    // final comparison uses the very last 20 ms.
    for (size_t at = 0; at + w <= x.size(); at += w) level.push_back(Rms(x, at, at + w));
    float inner = 0;
    for (size_t k = 1; k < level.size(); ++k) inner = std::max(inner, std::fabs(level[k] - level[k - 1]));
    EXPECT_LE(std::fabs(Rms(x, 0, w) - Rms(x, x.size() - w, x.size())), inner) << n;
  }
}

TEST_F(GameClipsTest, OneShotsStartAndEndAtRest) {
  for (const std::string& n : GameClipNames()) {
    if (IsLoopClip(n)) continue;
    const auto& x = GameClip(n)->data();
    // The last 5 ms are judged by loudness and the start by its first sample alone, so a sharp
    // attack is still allowed.
    const size_t tail = static_cast<size_t>(0.005f * static_cast<float>(GameClip(n)->frequency()));
    EXPECT_LT(std::fabs(x.front()), 0.02f) << n;
    EXPECT_LT(Rms(x, x.size() - tail, x.size()), 0.02f) << n;
  }
}

TEST_F(GameClipsTest, EngineLoopsStayCleanWhenPitchedUpThreeTimes) {
  // Played three times faster, anything above 7 kHz would fold back as a whistle.
  for (const char* n : {clips::IdleEngine, clips::LowEngine, clips::HighEngine}) {
    auto c = GameClip(n);
    // 7000 Hz played three times faster is 21000 Hz, just below half of a 44100 Hz output rate.
    EXPECT_LT(EnergyAbove(c->data(), c->frequency(), 7000), 0.005) << n;
    // The lower limit guards the other side: a clip filtered down to its lowest tones would pass
    // the check above.
    EXPECT_GT(EnergyAbove(c->data(), c->frequency(), 150), 0.05) << n << " should not be a bare hum";
  }
}

TEST_F(GameClipsTest, SynthesisIsRepeatable) {
  auto a = SynthesizeClip(clips::Scrape), b = SynthesizeClip(clips::Scrape);
  // The samples must match exactly, with no tolerance, while the ids show that each call built a
  // clip of its own instead of returning a shared one.
  EXPECT_EQ(a->data(), b->data());
  EXPECT_NE(a->id(), b->id());
}

}  // namespace
}  // namespace vq::content
