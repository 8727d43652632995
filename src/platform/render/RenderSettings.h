// The scene's look that is not tied to one object: sky, ambient light and fog. Scene builders set it.
#pragma once
#include <memory>

#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/render/SkyMaterial.h"

namespace vq {


enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings : public EngineService {
 public:
  /// This engine's settings.
  static RenderSettings& current();

  /// Drawn by cameras that clear to the sky; null draws the camera's background colour.
  std::shared_ptr<SkyMaterial> skybox = SkyMaterial::Noon();
  /// Light that reaches every surface from the sky (upward-facing surfaces get all of it).
  Color ambientSkyColor = Color(0.55f, 0.6f, 0.7f);
  /// Ambient from below, for downward-facing surfaces.
  Color ambientGroundColor = Color(0.3f, 0.28f, 0.25f);
  float ambientIntensity = 1.0f;
  bool fog = false;
  Color fogColor = Color::Hex(0xbfe0f5);
  FogMode fogMode = FogMode::ExponentialSquared;
  /// Exponential modes: density per world unit (0.01 hides things at a few hundred units).
  float fogDensity = 0.01f;
  /// Linear mode: fog starts and is complete at these distances.
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  /// Back to the defaults above (scene builders call it before dressing their scene).
  void Reset() { *this = RenderSettings(); }
};

}  // namespace vq
