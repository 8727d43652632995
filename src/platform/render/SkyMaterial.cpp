/*
 * Builds ready-made skies: each call allocates its own SkyMaterial and overwrites only fields that
 * differ from the header's defaults, so editing one result leaves later calls untouched.
 */
#include "platform/render/SkyMaterial.h"

namespace vq {

std::shared_ptr<SkyMaterial> SkyMaterial::Noon() {
  auto s = std::make_shared<SkyMaterial>();
  // Only the name changes, because the header's defaults already are the noon look.
  s->name = "SkyNoon";
  return s;
}

std::shared_ptr<SkyMaterial> SkyMaterial::Sunset() {
  auto s = std::make_shared<SkyMaterial>();
  s->name = "SkySunset";
  s->topColor = Color::Hex(0x3a3f7a);
  s->horizonColor = Color::Hex(0xf59a55);
  s->groundColor = Color::Hex(0x4a3b3a);
  s->gradientExponent = 1.6f;
  // About 3.4 degrees above the horizon: 0.06 over the vector's length of 1.01 is the sine of the
  // elevation.
  s->sunDirection = {0.45f, 0.06f, 0.9f};
  s->sunColor = Color::Hex(0xffc27a);
  s->sunSize = 3.0f;
  s->sunGlow = 0.8f;
  return s;
}

std::shared_ptr<SkyMaterial> SkyMaterial::Night() {
  auto s = std::make_shared<SkyMaterial>();
  s->name = "SkyNight";
  s->topColor = Color::Hex(0x050a1f);
  s->horizonColor = Color::Hex(0x1b2a4a);
  s->groundColor = Color::Hex(0x0b0f18);
  s->gradientExponent = 1.3f;
  s->sunDirection = {-0.4f, 0.5f, 0.8f};
  s->sunColor = Color::Hex(0xdfe6ff);
  s->sunSize = 1.6f;
  s->sunGlow = 0.15f;
  s->starIntensity = 1.0f;
  return s;
}

}  // namespace vq
