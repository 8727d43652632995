/*
 * Looks up poses and times on a sampled path and turns the path into text and back. Both lookups
 * are binary searches with interpolation between two neighbours, so they need samples ascending in
 * time for At and in distance for TimeAt. Encode writes whole-number differences between samples;
 * Decode adds them up again and returns nothing on the first thing that does not fit.
 */
#include "game/race/replay/GhostTrack.h"

#include <algorithm>
#include <cmath>

#include "game/race/replay/ReplayBytes.h"
#include "platform/services/Compression.h"

namespace vq {
namespace {

constexpr const char* kPrefix = "vqg1:";
constexpr size_t kMaxText = 16u << 20;
constexpr float kRotScale = 32767.0f;

// Scales in double and rounds to the nearest whole number: 12.3456 s at scale 1000 becomes 12346.
int64_t Q(float v, float scale) { return std::llround(static_cast<double>(v) * scale); }

}  // namespace

GhostTrack::Sample GhostTrack::At(float t) const {
  if (samples.empty()) return {};
  if (t <= samples.front().t) return samples.front();
  if (t >= samples.back().t) return samples.back();
  // The first sample later than t. The two early returns keep hi off both begin and end, so hi - 1
  // exists. Between samples at 0.1 s and 0.2 s, t = 0.125 gives k = 0.25.
  auto hi = std::upper_bound(samples.begin(), samples.end(), t, [](float v, const Sample& s) { return v < s.t; });
  const Sample& b = *hi;
  const Sample& a = *(hi - 1);
  const float span = b.t - a.t;
  const float k = span > 0 ? (t - a.t) / span : 0;
  Sample s;
  s.t = t;
  s.metres = a.metres + (b.metres - a.metres) * k;
  s.position = Vector3::Lerp(a.position, b.position, k);
  s.rotation = Quaternion::Slerp(a.rotation, b.rotation, k);
  return s;
}

std::optional<float> GhostTrack::TimeAt(float metres) const {
  if (samples.empty() || metres > samples.back().metres) return std::nullopt;
  if (metres <= samples.front().metres) return samples.front().t;
  // The first sample at or past the distance, so for a bike that stood still the time is that of
  // its first arrival there.
  auto hi = std::lower_bound(samples.begin(), samples.end(), metres,
                             [](const Sample& s, float m) { return s.metres < m; });
  const Sample& b = *hi;
  const Sample& a = *(hi - 1);
  const float span = b.metres - a.metres;
  return span > 0 ? a.t + (b.t - a.t) * (metres - a.metres) / span : a.t;
}

std::string GhostTrack::Encode() const {
  ReplayWriter w;
  w.Var(samples.size());
  // Starting from zero makes the first sample's differences its full values. Keeping the rounded
  // numbers, not the floats, stops rounding errors from adding up over the track.
  int64_t last[9] = {};
  for (const Sample& s : samples) {
    const int64_t now[9] = {Q(s.t, 1000),           Q(s.metres, 100),        Q(s.position.x, 1000),
                            Q(s.position.y, 1000),  Q(s.position.z, 1000),   Q(s.rotation.x, kRotScale),
                            Q(s.rotation.y, kRotScale), Q(s.rotation.z, kRotScale), Q(s.rotation.w, kRotScale)};
    for (int i = 0; i < 9; ++i) {
      w.Signed(now[i] - last[i]);
      last[i] = now[i];
    }
  }
  return kPrefix + Compression::Base64Encode(Compression::Deflate(w.bytes()));
}

std::optional<GhostTrack> GhostTrack::Decode(const std::string& text) {
  const std::string head = kPrefix;
  if (text.size() > kMaxText || text.compare(0, head.size(), head) != 0) return std::nullopt;
  const auto packed = Compression::Base64Decode(std::string_view(text).substr(head.size()));
  if (!packed) return std::nullopt;
  // Room for MAX_SAMPLES samples of nine values at ten bytes each, 45,000,000 bytes.
  const auto record = Compression::Inflate(*packed, MAX_SAMPLES * 9 * 10);
  if (!record) return std::nullopt;
  try {
    ReplayReader r(*record);
    GhostTrack g;
    const uint64_t n = r.Var(MAX_SAMPLES, "the number of samples");
    g.samples.reserve(n);
    constexpr int64_t kLimit = int64_t{1} << 40;
    int64_t v[9] = {};
    for (uint64_t i = 0; i < n; ++i) {
      for (int k = 0; k < 9; ++k) {
        v[k] += r.Signed(-kLimit, kLimit, "a sample");
        // The running sum is bounded as well as the step, which keeps the next addition far from
        // overflowing.
        if (v[k] < -kLimit || v[k] > kLimit) throw ReplayDamaged("a sample out of range");
      }
      Sample s;
      s.t = static_cast<float>(static_cast<double>(v[0]) / 1000);
      s.metres = static_cast<float>(static_cast<double>(v[1]) / 100);
      s.position = {static_cast<float>(static_cast<double>(v[2]) / 1000), static_cast<float>(static_cast<double>(v[3]) / 1000),
                    static_cast<float>(static_cast<double>(v[4]) / 1000)};
      s.rotation = {static_cast<float>(v[5]) / kRotScale, static_cast<float>(v[6]) / kRotScale,
                    static_cast<float>(v[7]) / kRotScale, static_cast<float>(v[8]) / kRotScale};
      // Equal times pass; a step back would break the search in At.
      if (!g.samples.empty() && s.t < g.samples.back().t) throw ReplayDamaged("samples out of order");
      g.samples.push_back(s);
    }
    if (!r.AtEnd()) return std::nullopt;
    return g;
  } catch (const ReplayDamaged&) {
    return std::nullopt;
  }
}

}  // namespace vq
