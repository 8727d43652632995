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

void Clamp(Buffer& c) {
  for (float& v : c.samples) v = std::tanh(v);
}
}  // namespace

std::shared_ptr<AudioClip> SynthButtonClick() {
  Buffer c = Clip("button", 0.08f);
  Tone(c, 0, 0.08f, 1400, 0.5f, 60);
  Tone(c, 0, 0.05f, 2800, 0.2f, 90);
  return Done(c);
}

std::shared_ptr<AudioClip> SynthGameOver() {
  Buffer c = Clip("gameOver", 1.4f);
  const float notes[] = {392, 349, 311, 262};
  for (int i = 0; i < 4; ++i) Tone(c, i * 0.28f, i == 3 ? 0.6f : 0.3f, notes[i], 0.4f, i == 3 ? 3 : 6, true);
  Clamp(c);
  return Done(c);
}

std::shared_ptr<AudioClip> SynthClaimReward() {
  Buffer c = Clip("claimReward", 0.9f);
  const float notes[] = {523, 659, 784, 1047};
  for (int i = 0; i < 4; ++i) Tone(c, i * 0.09f, 0.5f, notes[i], 0.35f, 5);
  Clamp(c);
  return Done(c);
}

std::shared_ptr<AudioClip> SynthCountingTick() {
  Buffer c = Clip("counting", 1.0f);
  for (int i = 0; i < 12; ++i) Tone(c, i / 12.0f, 0.04f, 1800, 0.25f, 80);
  return Done(c);
}

std::shared_ptr<AudioClip> SynthBasicMetal() {
  // Two bars of palm-muted power chords over a kick and a hi-hat, at 150 bpm.
  Buffer c = Clip("BasicMetal", 3.2f);
  const float beat = 60.0f / 150.0f;
  const float roots[] = {82.4f, 82.4f, 98.0f, 110.0f, 82.4f, 82.4f, 123.5f, 110.0f};
  for (int i = 0; i < 8; ++i) {
    float t = i * beat;
    Tone(c, t, beat, roots[i], 0.35f, 5, true);
    Tone(c, t, beat, roots[i] * 1.5f, 0.25f, 5, true);
    Tone(c, t, 0.15f, 55, 0.8f, 25);
    Tone(c, t + beat / 2, 0.03f, 6000, 0.08f, 120, true);
  }
  Clamp(c);
  return Done(c);
}

std::shared_ptr<AudioClip> SynthHomeMusic() {
  Buffer c = Clip("HomeMusic", 4.0f);
  const float chord[4][3] = {{262, 330, 392}, {220, 262, 330}, {175, 220, 262}, {196, 247, 294}};
  for (int bar = 0; bar < 4; ++bar)
    for (int k = 0; k < 3; ++k) Tone(c, bar * 1.0f + k * 0.12f, 1.0f, chord[bar][k], 0.18f, 2);
  Clamp(c);
  return Done(c);
}

}  // namespace vq::content
