// A light: directional (the sun; position ignored) or point (lamps, brake lights; fades out at range).
// Lights past the quality level's pixel-light count, and those forced to, are lit per vertex.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/Color.h"

namespace vq {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  /// Multiplies colour; 1 is the usual full strength, brake lights go to 2.
  float intensity = 1.0f;
  /// Point lights: world units at which the light has faded to nothing.
  float range = 10.0f;
  /// Spot lights: full cone angle in degrees.
  float spotAngle = 30.0f;
  /// Only a directional light casts shadows, and only at quality levels with shadows.
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 0.8f;
  LightRenderMode renderMode = LightRenderMode::Auto;
  /// Layers this light reaches; 0 lights nothing.
  int cullingMask = LayerMask::Everything;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vq
