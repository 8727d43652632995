// Which lights a view is lit by, over plain data: the brightest first (every directional light ahead
// of any local one), the shadow-casting sun always per pixel, then per pixel up to the quality level's
// pixel-light count (forced ones regardless, never past what the shader holds), the rest per vertex.
#pragma once
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Light.h"
#include "platform/render/RenderBackend.h"

namespace vq {

/// One light as the choice sees it (a copy of the component's fields and its transform).
struct LightCandidate {
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 0.8f;
  LightRenderMode renderMode = LightRenderMode::Auto;
  int cullingMask = ~0;
  Vector3 position{};
  Vector3 forward{0, 0, 1};
};

LightCandidate CandidateOf(const Light& light);

struct LightChoice {
  std::vector<const LightCandidate*> order;  // scratch, kept so a view does not allocate
  LightList pixel;   // the shadow caster first
  LightList vertex;
  /// The directional light that casts the shadow map, or null when none does.
  const LightCandidate* shadowCaster = nullptr;
};

/// `shadowsOn`: this view draws a shadow map at all (the main camera at a level with shadows).
void ChooseLights(const std::vector<LightCandidate>& lights, Vector3 cameraPosition, int pixelLightCount,
                  bool shadowsOn, LightChoice& out);

}  // namespace vq
