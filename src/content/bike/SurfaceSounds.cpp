/*
 * Synthesises two tyre sounds and pairs them with dust colours for the ground types. The clip
 * getters call Noise on first use and keep the result in a function-local static. SurfaceTable
 * builds new rows on each call, but these rows share the same two clips.
 */
#include "content/bike/SurfaceSounds.h"

#include <cmath>

#include "platform/audio/AudioClip.h"

namespace vq::content {
namespace {
// Band-passed noise: a two-pole resonator over white noise from a fixed seed, faded at the loop seam.
std::shared_ptr<AudioClip> Noise(const char* name, float centreHz, float q, float seconds, uint32_t seed) {
  const int rate = 22050;
  const int n = static_cast<int>(seconds * static_cast<float>(rate));
  std::vector<float> s(static_cast<size_t>(n));
  const float w = 2 * Mathf::PI * centreHz / static_cast<float>(rate);
  // The pole radius must stay below 1, or the filter's output grows without end. For 1400 Hz and q
  // 6, w is about 0.399 and r about 0.967; a lower q brings r down and widens the band.
  const float r = 1 - w / (2 * q);
  const float a1 = 2 * r * std::cos(w), a2 = -r * r;
  float y1 = 0, y2 = 0, peak = 1e-6f;
  uint32_t x = seed;
  for (int i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    float white = static_cast<float>(x >> 8) / 8388608.0f - 1.0f;
    float y = white * (1 - r) + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    s[static_cast<size_t>(i)] = y;
    peak = std::fmax(peak, std::fabs(y));
  }
  const int fade = rate / 50;
  for (int i = 0; i < n; ++i) {
    // Scales the loudest sample to 0.6. Because peak starts slightly above 0, silent data cannot
    // cause a division by zero.
    float g = 0.6f / peak;
    if (i < fade) g *= static_cast<float>(i) / static_cast<float>(fade);
    if (i > n - fade) g *= static_cast<float>(n - i) / static_cast<float>(fade);
    s[static_cast<size_t>(i)] *= g;
  }
  return AudioClip::Create(name, rate, 1, std::move(s));
}
}  // namespace

std::shared_ptr<AudioClip> SkidClip() {
  static auto c = Noise("Skid", 1400, 6, 1.0f, 7);
  return c;
}

std::shared_ptr<AudioClip> GravelClip() {
  static auto c = Noise("Gravel", 260, 1.5f, 1.0f, 11);
  return c;
}

std::vector<HitGround> SurfaceTable() {
  std::vector<HitGround> t;
  t.push_back({"Road", false, SkidClip(), nullptr, Color(0.75f, 0.75f, 0.75f, 0.7f)});
  t.push_back({"street", false, SkidClip(), nullptr, Color(0.75f, 0.75f, 0.75f, 0.7f)});
  t.push_back({"Grass", true, SkidClip(), GravelClip(), Color(0.35f, 0.5f, 0.2f, 0.7f)});
  t.push_back({"Sand", true, SkidClip(), GravelClip(), Color(0.85f, 0.72f, 0.5f, 0.7f)});
  t.push_back({"Snow", true, SkidClip(), GravelClip(), Color(0.95f, 0.95f, 1.0f, 0.8f)});
  return t;
}

}  // namespace vq::content
