// Content-internal: the pieces road segment meshes are made of, shared by the scenery builders.
#pragma once
#include <cstdint>

#include "content/race/RaceLook.h"
#include "platform/render/Mesh.h"

namespace vq::content {

/// A small fixed random stream for prop placement (content, not the game's random source).
struct PropRng {
  uint32_t s;
  explicit PropRng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xffffff) / static_cast<float>(0x1000000);
  }
  float range(float a, float b) { return a + (b - a) * next(); }
  Color tint(Color c, float amount) {
    const float k = 1 + range(-amount, amount);
    return {c.r * k, c.g * k, c.b * k, 1};
  }
};

struct Palette {
  Color verge, outer, hill, hillTop;
};

/// How far out to the sides land and sea reach: the far clip, so no gap under the horizon shows.
inline constexpr float kWorldEdge = 1400.0f;

inline const Color kAsphalt = Color::Hex(0x3a3d42);
inline const Color kPost = Color::Hex(0x7d838a);

/// Eight lanes of asphalt with their markings and a guard rail each side (taller on a bridge).
void AddRoad(MeshBuilder& b, bool bridge);
/// Verges beside the rails out to x = 60 (the right one only with rightVerge) and the land beyond,
/// out to leftOuter / rightOuter.
void AddGround(MeshBuilder& b, const Palette& p, float leftOuter, float rightOuter, bool rightVerge = true);
/// Four lamp posts with their arms, alternating sides (the heads are SegmentLampMesh).
void AddStreetLamps(MeshBuilder& b, bool bridge);

/// The city's segments: blocks of buildings both sides, street furniture, one with an overpass.
/// Windows that light up at night go into litWindows; the rest of the glass is in b.
void BuildCitySegment(MeshBuilder& b, MeshBuilder& litWindows, SegmentKind kind);

}  // namespace vq::content
