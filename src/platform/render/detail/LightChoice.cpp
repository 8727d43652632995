/*
 * Reduces lights to plain candidates and splits them into per-pixel and per-vertex lists.
 * ChooseLights drops those that give no light, sorts the rest by weight, picks the shadow caster,
 * then fills the pixel list before the vertex list; a light that fits in neither is left out. The
 * result's order and shadowCaster point into the caller's vector, which must stay unchanged while
 * they are used.
 */
#include "platform/render/detail/LightChoice.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace vq {
namespace {

LightData ToData(const LightCandidate& l) {
  LightData d;
  d.type = l.type == LightType::Directional ? 0 : (l.type == LightType::Point ? 1 : 2);
  d.position = l.position;
  d.direction = l.forward;
  d.color = l.color * l.intensity;
  d.range = std::max(0.01f, l.range);
  // The spot angle spans the whole cone, so half is used: 60 degrees gives cos 30, about 0.866.
  // Other types get -1, the lowest cosine there is.
  d.spotCos = l.type == LightType::Spot ? std::cos(Mathf::Deg2Rad * l.spotAngle * 0.5f) : -1.0f;
  d.cullingMask = l.cullingMask;
  return d;
}

}  // namespace

LightCandidate CandidateOf(const Light& light) {
  LightCandidate c;
  c.type = light.type;
  c.color = light.color;
  c.intensity = light.intensity;
  c.range = light.range;
  c.spotAngle = light.spotAngle;
  c.shadows = light.shadows;
  c.shadowStrength = light.shadowStrength;
  c.renderMode = light.renderMode;
  c.cullingMask = light.cullingMask;
  c.position = light.transform()->position();
  c.forward = light.transform()->forward();
  return c;
}

void ChooseLights(const std::vector<LightCandidate>& all, Vector3 camPos, int pixelLightCount, bool shadowsOn,
                  LightChoice& out) {
  out.pixel.clear();
  out.vertex.clear();
  out.shadowCaster = nullptr;
  std::vector<const LightCandidate*>& lights = out.order;
  lights.clear();
  for (const LightCandidate& l : all)
    if (l.intensity > 0 && l.cullingMask != 0 && (l.color.r + l.color.g + l.color.b) > 0) lights.push_back(&l);
  // A local light's weight halves at its range: intensity 2 and range 10, seen from 10 away, give
  // 2 / (1 + 100 / 100) = 1.
  auto weight = [&](const LightCandidate* l) {
    if (l->type == LightType::Directional) return 1e9f * l->intensity;
    const float d = Vector3::Distance(l->position, camPos);
    return l->intensity / (1.0f + d * d / std::max(0.01f, l->range * l->range));
  };
  // Equal weights keep the order the lights were given in (a stable sort would allocate).
  std::sort(lights.begin(), lights.end(), [&](const LightCandidate* a, const LightCandidate* b) {
    const float wa = weight(a), wb = weight(b);
    // Address order equals input order only because all these pointers lead into one vector.
    return wa != wb ? wa > wb : a < b;
  });
  if (shadowsOn)
    for (const LightCandidate* l : lights)
      if (l->type == LightType::Directional && l->shadows != LightShadows::None &&
          l->renderMode != LightRenderMode::ForceVertex) {
        out.shadowCaster = l;
        break;
      }
  const int pixelBudget = std::min(kMaxPixelLights, pixelLightCount);
  // The caster goes in before the budget is looked at, so it is per pixel even with a budget of 0,
  // and uses up one place otherwise.
  if (out.shadowCaster) out.pixel.push_back(ToData(*out.shadowCaster));
  for (const LightCandidate* l : lights) {
    if (l == out.shadowCaster) continue;
    const bool forcePixel = l->renderMode == LightRenderMode::ForcePixel;
    const bool pixel = l->renderMode != LightRenderMode::ForceVertex &&
                       (static_cast<int>(out.pixel.size()) < pixelBudget || forcePixel) &&
                       static_cast<int>(out.pixel.size()) < kMaxPixelLights;
    if (pixel) out.pixel.push_back(ToData(*l));
    else if (static_cast<int>(out.vertex.size()) < kMaxVertexLights) out.vertex.push_back(ToData(*l));
  }
}

}  // namespace vq
