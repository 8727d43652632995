/*
 * Matches a glow mesh to its light after the frame's updates; intensity 0.5 gives emission 0.75
 * times glowColor.
 */
#include "game/race/bike/LightGlow.h"

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace vq {

void LightGlow::LateUpdate() {
  if (!light || !glow) return;
  float k = Mathf::Clamp01(light->intensity);
  Material* m = glow->material();
  m->emissionColor = glowColor * (1.5f * k);
  m->color = Color::Lerp(baseColor, glowColor, k);
}

}  // namespace vq
