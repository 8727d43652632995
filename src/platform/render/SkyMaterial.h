// The procedural sky drawn behind everything: a vertical gradient, a sun disc with its glow, and stars
// that show where the sky is dark. Scenes keep one per weather and hand it to RenderSettings.
#pragma once
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace vq {

class SkyMaterial {
 public:
  std::string name = "Sky";
  /// Straight up.
  Color topColor = Color::Hex(0x2f6fd6);
  /// At the horizon; fog usually matches it so far geometry melts into the sky.
  Color horizonColor = Color::Hex(0xbfe0f5);
  /// Below the horizon (seen only from above or through gaps).
  Color groundColor = Color::Hex(0x6b7a70);
  /// How quickly the horizon colour gives way to the top colour (1 linear, higher keeps the haze low).
  float gradientExponent = 2.2f;
  /// Direction from the viewer towards the sun (or moon); need not be normalised.
  Vector3 sunDirection{-0.3f, 0.55f, 0.75f};
  Color sunColor = Color::Hex(0xfff6dc);
  /// Angular radius of the disc in degrees.
  float sunSize = 1.5f;
  /// Strength of the halo around the disc (0 none).
  float sunGlow = 0.3f;
  /// 0 no stars, 1 a clear night sky.
  float starIntensity = 0.0f;

  /// Blue midday sky with a high white sun.
  static std::shared_ptr<SkyMaterial> Noon();
  /// Warm low sun over an orange horizon under a purple-blue top.
  static std::shared_ptr<SkyMaterial> Sunset();
  /// Dark blue night with stars and a pale moon.
  static std::shared_ptr<SkyMaterial> Night();
};

}  // namespace vq
