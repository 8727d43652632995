/*
 * Computes mono samples for the sound recipes: oscillators, noise, filters, envelopes and mixing,
 * all at kRate. Functions that make sound return a new Buffer, and the others change one in place.
 * Loops rely on FilterLooped, AddWrapped and WholeCycles to keep their seam silent, while
 * one-shots use Filter, AddClipped and FadeEdges.
 */
#include "content/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>

namespace vq::content::synth {

namespace {

// Divides everything by a0, because Biquad::run assumes that coefficient is 1.
Biquad Make(float b0, float b1, float b2, float a0, float a1, float a2) {
  Biquad f;
  f.b0 = b0 / a0;
  f.b1 = b1 / a0;
  f.b2 = b2 / a0;
  f.a1 = a1 / a0;
  f.a2 = a2 / a0;
  return f;
}

// Rounds off a waveform's jump over the sample on either side of it, which tames aliasing. t is
// the phase in 0..1 and dt the phase step per sample. At t = 0 it returns -1, so Saw yields 2 * 0
// - 1 + 1 = 0, the middle of its jump.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

Phasor::Phasor(float hz, float phase)
    : re_(std::cos(phase)), im_(std::sin(phase)), c_(std::cos(kTwoPi * hz / kRate)), s_(std::sin(kTwoPi * hz / kRate)) {}

// The floor keeps the division finite: a decay of 0 drops to about 1% at the second sample.
Decay::Decay(float decaySeconds) : k_(std::exp(-1.0f / (std::max(decaySeconds, 1e-5f) * kRate))) {}

// The cutoff is capped at 0.45 * 22050 = 9922 Hz, which keeps it below half the sample rate, where
// these formulas stop working.
Biquad Biquad::LowPass(float hz, float q) {
  const float w = kTwoPi * std::min(hz, 0.45f * kRate) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad Biquad::HighPass(float hz, float q) {
  const float w = kTwoPi * std::min(hz, 0.45f * kRate) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad Biquad::BandPass(float hz, float q) {
  const float w = kTwoPi * std::min(hz, 0.45f * kRate) / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
  return Make(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

// Example: 415 Hz over 0.5 s is 207.5 cycles, rounded to 208, so 416 Hz comes back. Very low
// pitches get one full cycle; seconds must be above zero.
float WholeCycles(float hz, float seconds) {
  const float cycles = std::max(1.0f, std::round(hz * seconds));
  return cycles / seconds;
}

void FilterLooped(Buffer& b, Biquad f) {
  // Our filters forget within a fraction of a second, so settling on the loop's last half second is
  // the same as having run it forever.
  const size_t settle = std::min(b.size(), static_cast<size_t>(kRate / 2));
  // This pass drops its output and only charges the filter's memory; the next one writes. A buffer
  // under half a second is run through whole.
  for (size_t i = b.size() - settle; i < b.size(); ++i) f.run(b[i]);
  for (float& x : b) x = f.run(x);
}

void Filter(Buffer& b, Biquad f) {
  for (float& x : b) x = f.run(x);
}

Buffer WhiteNoise(size_t n, uint32_t seed) {
  Noise rng(seed);
  Buffer b(n);
  for (float& x : b) x = rng.next();
  return b;
}

void AddWrapped(Buffer& dst, const Buffer& src, long at, float gain) {
  if (dst.empty()) return;
  const long n = static_cast<long>(dst.size());
  // The double remainder also brings a negative start into range: -3 in a buffer of 10 becomes 7.
  long i = ((at % n) + n) % n;
  for (float x : src) {
    dst[static_cast<size_t>(i)] += x * gain;
    if (++i == n) i = 0;
  }
}

void AddClipped(Buffer& dst, const Buffer& src, long at, float gain) {
  for (size_t k = 0; k < src.size(); ++k) {
    const long i = at + static_cast<long>(k);
    if (i < 0) continue;
    if (i >= static_cast<long>(dst.size())) break;
    dst[static_cast<size_t>(i)] += src[k] * gain;
  }
}

void Normalize(Buffer& b, float peak) {
  float lo = 0, hi = 0;
  for (float x : b) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  const float m = std::max(hi, -lo);
  // Silence stays as it is, since there is no peak to divide by.
  if (m <= 0) return;
  const float g = peak / m;
  for (float& x : b) x *= g;
}

void Saturate(Buffer& b, float drive) {
  // Maps full scale back to full scale, so callers normalize to 1 first. With drive 2, an input of
  // 0.5 becomes about 0.79. Drive must not be 0.
  const float norm = 1.0f / std::tanh(drive);
  for (float& x : b) x = std::tanh(x * drive) * norm;
}

void FadeEdges(Buffer& b, float inSeconds, float outSeconds) {
  const size_t in = std::min(b.size(), static_cast<size_t>(inSeconds * kRate));
  const size_t out = std::min(b.size(), static_cast<size_t>(outSeconds * kRate));
  // The outermost samples become exactly 0. A fade of 0 seconds skips its loop, so nothing is
  // divided by zero.
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

Buffer Saw(float hz, float seconds, float phase) {
  Buffer b = Silence(seconds);
  const double dt = static_cast<double>(hz) / kRate;
  for (size_t i = 0; i < b.size(); ++i) {
    // Phase from the sample index, not summed, so a whole number of cycles wraps exactly.
    double t = phase + dt * static_cast<double>(i);
    const float f = static_cast<float>(t - std::floor(t));
    b[i] = 2 * f - 1 - PolyBlep(f, static_cast<float>(dt));
  }
  return b;
}

Buffer Square(float hz, float seconds, float phase) {
  Buffer b = Silence(seconds);
  const double dt = static_cast<double>(hz) / kRate;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = phase + dt * static_cast<double>(i);
    const float f = static_cast<float>(t - std::floor(t));
    // The phase seen from the falling edge, half a cycle on, so that both of the square's jumps
    // are smoothed.
    float u = f + 0.5f;
    if (u >= 1) u -= 1;
    b[i] = (f < 0.5f ? 1.0f : -1.0f) + PolyBlep(f, static_cast<float>(dt)) - PolyBlep(u, static_cast<float>(dt));
  }
  return b;
}

Buffer Ping(float hz0, float hz1, float seconds, float decay) {
  Buffer b = Silence(seconds);
  const float n = static_cast<float>(b.size());
  // The sweep's time constant is a sixth of the length, so the pitch ends within about 0.25% of
  // the way from hz1.
  Decay fall(decay), sweep(n / 6 / kRate);
  float phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const float hz = hz1 + (hz0 - hz1) * sweep.next();
    // Summed sample by sample because the frequency moves; computing it from the index would bend
    // the pitch wrongly.
    phase += kTwoPi * hz / kRate;
    if (phase > kTwoPi) phase -= kTwoPi;
    const float attack = std::min(1.0f, static_cast<float>(i) / (0.002f * kRate));
    b[i] = std::sin(phase) * fall.next() * attack;
  }
  return b;
}

Buffer Burst(float seconds, float decay, Biquad f, uint32_t seed) {
  Buffer b = WhiteNoise(static_cast<size_t>(seconds * kRate), seed);
  Filter(b, f);
  Decay fall(decay);
  for (size_t i = 0; i < b.size(); ++i) {
    const float attack = std::min(1.0f, static_cast<float>(i) / (0.001f * kRate));
    b[i] *= fall.next() * attack;
  }
  return b;
}

}  // namespace vq::content::synth
