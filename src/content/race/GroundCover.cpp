/*
 * Recolours a finished segment mesh in place, vertex by vertex, and for rain also splits it in
 * two. Road and water are recognised from position, normal and colour alone, as the mesh carries
 * no material tags, so changes to road height or water colour must be matched in the tests here.
 */
#include "content/race/GroundCover.h"

#include <algorithm>
#include <cmath>

#include "content/race/RaceLook.h"
#include "platform/render/Mesh.h"

namespace vq::content {
namespace {

const Color kSnow = Color::Hex(0xeef2f6);

bool OnRoadSurface(Vector3 p, Vector3 n) {
  // The narrow height band separates the road from raised surfaces: a pavement top at 0.12 is flat
  // too but fails p.y < 0.035.
  return n.y > 0.99f && std::fabs(p.x) <= kRoadHalfWidth + 0.61f && p.y > -0.005f && p.y < 0.035f;
}

bool IsWater(Color c) { return c.b > c.r * 1.4f && c.b > c.g * 1.05f; }

Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

GroundCover GroundCoverOf(WeatherMode weather) {
  if (weather == WeatherMode::RAINY) return GroundCover::Wet;
  if (weather == WeatherMode::SNOWY) return GroundCover::Snow;
  return GroundCover::Dry;
}

void ApplyGroundCover(MeshBuilder& b, MeshBuilder& road, GroundCover cover) {
  if (cover == GroundCover::Dry) return;
  if (cover == GroundCover::Snow) {
    for (size_t i = 0; i < b.pos.size(); ++i) {
      if (OnRoadSurface(b.pos[i], b.nrm[i]) || IsWater(b.col[i])) continue;
      // Snow lies on whatever faces the sky, thicker the flatter the face.
      const float t = std::clamp((b.nrm[i].y - 0.3f) / 0.45f, 0.0f, 1.0f);
      // Smoothstep blend, capped at 0.9 so a tenth of the own colour remains. A normal y of 0.525
      // gives t = 0.5 and k = 0.45; 0.75 and above gives 0.9.
      const float k = 0.9f * t * t * (3 - 2 * t);
      const Color c = b.col[i];
      b.col[i] = {c.r + (kSnow.r - c.r) * k, c.g + (kSnow.g - c.g) * k, c.b + (kSnow.b - c.b) * k, c.a};
    }
    return;
  }
  // Rain: the road surface moves to its own glossy mesh, darker; everything else darkens a little.
  std::vector<uint32_t> kept;
  kept.reserve(b.tris.size());
  for (size_t t = 0; t + 2 < b.tris.size(); t += 3) {
    const uint32_t i0 = b.tris[t], i1 = b.tris[t + 1], i2 = b.tris[t + 2];
    if (!(OnRoadSurface(b.pos[i0], b.nrm[i0]) && OnRoadSurface(b.pos[i1], b.nrm[i1]) &&
          OnRoadSurface(b.pos[i2], b.nrm[i2]))) {
      kept.insert(kept.end(), {i0, i1, i2});
      continue;
    }
    // Each moved triangle gets three vertices of its own. The old ones stay in b, so the indices
    // in kept remain valid.
    const auto base = static_cast<uint32_t>(road.pos.size());
    for (uint32_t i : {i0, i1, i2}) {
      road.pos.push_back(b.pos[i]);
      road.nrm.push_back(b.nrm[i]);
      road.col.push_back(Scaled(b.col[i], 0.6f));
      road.uvs.push_back(i < b.uvs.size() ? b.uvs[i] : Vector2{});
    }
    road.tris.insert(road.tris.end(), {base, base + 1, base + 2});
  }
  b.tris = std::move(kept);
  // This runs after the split, so road vertices were copied at full colour and are darkened by 0.6
  // only.
  for (Color& c : b.col)
    if (!IsWater(c)) c = Scaled(c, 0.82f);
}

}  // namespace vq::content
