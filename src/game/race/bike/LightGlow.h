// Makes a lamp's mesh glow as bright as its light: the bike's brake and signal lights change only
// their light's intensity, and the lens follows it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"

namespace vq {

class Light;
class MeshRenderer;

class LightGlow : public Component {
 public:
  Ref<Light> light;
  Ref<MeshRenderer> glow;
  Color baseColor = Color::black();  // the lens when the light is off
  Color glowColor = Color::white();  // emission at full intensity

  void LateUpdate() override;
};

}  // namespace vq
