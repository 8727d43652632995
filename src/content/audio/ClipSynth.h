// Small building blocks for making sounds in code: a mono sample buffer that wraps around (so loops
// made of them join without a click), a seeded noise source, band-limited oscillators, filters that run
// round the loop until they settle, and note events whose tails wrap to the start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq::content::synth {

inline constexpr int kRate = 22050;
inline constexpr float kTwoPi = 6.28318530718f;

/// Deterministic noise so every start-up makes the same sounds.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  /// Uniform in -1..1.
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }
  /// Uniform in 0..1.
  float unit() { return next() * 0.5f + 0.5f; }

 private:
  uint32_t s_;
};

/// A sine by rotating a phasor: one multiply-add per sample instead of a sin() call.
class Phasor {
 public:
  Phasor(float hz, float phase = 0);
  float next() {
    const float out = im_;
    const float re = re_ * c_ - im_ * s_;
    im_ = re_ * s_ + im_ * c_;
    re_ = re;
    return out;
  }

 private:
  float re_, im_, c_, s_;
};

/// exp(-t / decay) sample by sample.
class Decay {
 public:
  explicit Decay(float decaySeconds);
  float next() {
    const float out = v_;
    v_ *= k_;
    return out;
  }

 private:
  float v_ = 1, k_;
};

/// Second-order filter section (audio cookbook forms).
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1 = 0, z2 = 0;
  static Biquad LowPass(float hz, float q = 0.707f);
  static Biquad HighPass(float hz, float q = 0.707f);
  static Biquad BandPass(float hz, float q);
  float run(float x) {
    float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

using Buffer = std::vector<float>;

inline Buffer Silence(float seconds) { return Buffer(static_cast<size_t>(seconds * kRate + 0.5f), 0.0f); }
/// A frequency nudged so it completes a whole number of cycles in `seconds` (loops stay in phase).
float WholeCycles(float hz, float seconds);

/// Filters the buffer in place as if it repeated forever: the filter settles on the loop's end first.
void FilterLooped(Buffer& b, Biquad f);
/// Filters a one-shot in place from silence.
void Filter(Buffer& b, Biquad f);
/// White noise of the buffer's length.
Buffer WhiteNoise(size_t n, uint32_t seed);
/// Adds `src` x gain into `dst` from `at`, wrapping past the end to the start.
void AddWrapped(Buffer& dst, const Buffer& src, long at, float gain = 1);
/// Adds `src` x gain into `dst` from `at`, dropping what falls past the end.
void AddClipped(Buffer& dst, const Buffer& src, long at, float gain = 1);
/// Scales so the loudest sample is `peak`.
void Normalize(Buffer& b, float peak);
/// Soft saturation, drive 1 is gentle, 10 is a fuzz box.
void Saturate(Buffer& b, float drive);
/// Fades the first and last `seconds` of a one-shot so it starts and stops at rest.
void FadeEdges(Buffer& b, float inSeconds, float outSeconds);

/// Band-limited sawtooth (-1..1) of `seconds` at hz, the phase advancing by polyBLEP steps.
Buffer Saw(float hz, float seconds, float phase = 0);
/// Band-limited square (-1..1).
Buffer Square(float hz, float seconds, float phase = 0);
/// A decaying sine ping: frequency sweeping from hz0 to hz1, amplitude exp(-t / decay).
Buffer Ping(float hz0, float hz1, float seconds, float decay);
/// Enveloped noise burst (attack, exp decay), filtered by f.
Buffer Burst(float seconds, float decay, Biquad f, uint32_t seed);

}  // namespace vq::content::synth
