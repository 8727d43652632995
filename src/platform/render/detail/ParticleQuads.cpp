/*
 * Turns particles into camera-facing quads in two steps. AddParticleSprites appends one system's
 * particles to the alpha or additive list, and BuildParticleQuads turns both lists into batches.
 * Depth is measured in the first step and used in the second, so both need the same view, and the
 * caller must clear the sprites before starting another.
 */
#include "platform/render/detail/ParticleQuads.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace vq {
namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

int Emit(const std::vector<ParticleSprite>& sprites, const ViewBasis& view, ParticleBatch& pb) {
  int quads = 0;
  pb.vertices.reserve(sprites.size() * 4);
  for (const ParticleSprite& s : sprites) {
    if (s.depth < view.nearClip) continue;
    const Vector3 rx = view.right * (s.size * 0.5f), uy = view.up * (s.size * 0.5f);
    // Corners run bottom-left, top-left, top-right, bottom-right, in step with the uvs below. Only
    // these four vertices are written per quad, with no indices.
    const Vector3 corners[4] = {s.position - rx - uy, s.position - rx + uy, s.position + rx + uy, s.position + rx - uy};
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
      pb.vertices.push_back({corners[i].x, corners[i].y, corners[i].z, -view.forward.x, -view.forward.y,
                             -view.forward.z, Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), Byte(s.color.a),
                             uvs[i][0], uvs[i][1]});
    ++quads;
  }
  return quads;
}

}  // namespace

void AddParticleSprites(const ParticleSystem& ps, const ViewBasis& view, ParticleSprites& out) {
  const bool local = ps.main.simulationSpace == ParticleSystemSimulationSpace::Local;
  auto& sprites = ps.additive ? out.additive : out.alpha;
  for (const auto& p : ps.particles()) {
    // At age 1 of lifetime 4, t is 0.25: an endAlpha of 0 leaves 0.75 of the alpha, and an
    // endSizeMultiplier of 3 gives 1.5 times the size.
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const Vector3 wp = local ? ps.transform()->TransformPoint(p.position) : p.position;
    Color c = p.color;
    c.a *= 1.0f + (ps.main.endAlpha - 1.0f) * t;
    const float size = p.size * (1.0f + (ps.main.endSizeMultiplier - 1.0f) * t);
    sprites.push_back({wp, size, c, Vector3::Dot(wp - view.position, view.forward)});
  }
}

int BuildParticleQuads(ParticleSprites& sprites, const ViewBasis& view, std::vector<ParticleBatch>& out) {
  // The two batches are kept from view to view with their room.
  out.resize(2);
  out[0].additive = false;
  out[1].additive = true;
  out[0].vertices.clear();
  out[1].vertices.clear();
  // Blending over what is behind depends on order, while adding does not, so only this list is
  // sorted.
  std::sort(sprites.alpha.begin(), sprites.alpha.end(),
            [](const ParticleSprite& a, const ParticleSprite& b) { return a.depth > b.depth; });
  return Emit(sprites.alpha, view, out[0]) + Emit(sprites.additive, view, out[1]);
}

}  // namespace vq
