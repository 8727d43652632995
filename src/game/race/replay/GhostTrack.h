// The path of a race's bike, sampled every tenth of a second of race time: when, how far along the
// road, where, and how the visible bike leaned. A ghost bike rides it in a later race, and the gap to
// it is the difference of the times both needed for the same distance. Stored as "vqg1:" and base64 of
// compressed whole-millimetre steps; the decoder bounds its sizes and refuses anything malformed.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace vq {

struct GhostTrack {
  struct Sample {
    float t = 0;       // race clock, seconds
    float metres = 0;  // distance ridden
    Vector3 position;     // of the bike's visible body
    Quaternion rotation;  // of the bike's visible body: its lean and wheelie
  };
  static constexpr float INTERVAL = 0.1f;
  static constexpr size_t MAX_SAMPLES = 500'000;
  std::vector<Sample> samples;

  /// The pose at race time t, between the samples around it; the first before, the last after.
  Sample At(float t) const;
  /// When the ghost had ridden metres; none when it never rode that far.
  std::optional<float> TimeAt(float metres) const;

  std::string Encode() const;
  static std::optional<GhostTrack> Decode(const std::string& text);
};

}  // namespace vq
