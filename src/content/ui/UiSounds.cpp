#include "content/ui/UiSounds.h"

#include <cmath>

namespace vq::content {
namespace {
constexpr float kTau = 6.2831853f;
constexpr int kRate = 22050;

/// Samples of a clip being written; Done turns them into the clip.
struct Buffer {
  std::string name;
  std::vector<float> samples;
};

Buffer Clip(const char* name, float seconds) { return {name, std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f)}; }

std::shared_ptr<AudioClip> Done(Buffer& b) { return AudioClip::Create(b.name, kRate, 1, std::move(b.samples)); }

/// Adds a tone with a quick attack and an exponential decay.
void Tone(Buffer& c, float start, float length, float freq, float amp, float decay, bool square = false) {
  size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < n && s0 + i < c.samples.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = std::min(1.0f, t * 400) * std::exp(-t * decay);
    float ph = std::sin(kTau * freq * t);
    float v = square ? (ph > 0 ? 1.0f : -1.0f) * 0.6f + ph * 0.4f : ph;
    c.samples[s0 + i] += v * amp * env;
  }
}

}  // namespace

std::shared_ptr<AudioClip> SynthCountingTick() {
  Buffer c = Clip("counting", 1.0f);
  for (int i = 0; i < 12; ++i) Tone(c, static_cast<float>(i) / 12.0f, 0.04f, 1800, 0.25f, 80);
  return Done(c);
}

}  // namespace vq::content
