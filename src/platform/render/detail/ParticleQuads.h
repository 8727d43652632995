// Particle quads, over plain data: every live particle as a sprite (where it is, how big, what colour,
// how deep along the view), then camera-facing quads, alpha-blended ones far to near and additive
// ones in any order, each kind one batch.
#pragma once
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderBackend.h"

namespace vq {

class ParticleSystem;

struct ParticleSprite {
  Vector3 position;  // world space
  float size;
  Color color;
  float depth;  // along the camera's forward, from the camera
};

struct ParticleSprites {
  std::vector<ParticleSprite> alpha, additive;
  void Clear() { alpha.clear(); additive.clear(); }
};

struct ViewBasis {
  Vector3 position, forward, right, up;
  float nearClip = 0.3f;
};

/// Adds the live particles of one system as sprites, with its fade and growth over their lifetime applied.
void AddParticleSprites(const ParticleSystem& system, const ViewBasis& view, ParticleSprites& out);
/// Sorts the alpha-blended sprites far to near and makes their quads into two batches, alpha-blended
/// then additive (either may be empty); sprites nearer than the near clip plane are left out. Returns
/// how many quads were made.
int BuildParticleQuads(ParticleSprites& sprites, const ViewBasis& view, std::vector<ParticleBatch>& out);

}  // namespace vq
