// How a surface looks: colour times vertex colour (times texture), plus emission that ignores light.
#pragma once
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/render/Texture2D.h"

namespace vq {

class Material {
 public:
  Material() = default;
  explicit Material(std::string materialName, Color albedo = Color::white())
      : name(std::move(materialName)), color(albedo) {}

  std::string name;
  /// Albedo, multiplied with the mesh's vertex colours; alpha is used when transparent.
  Color color = Color::white();
  /// Added after lighting, so lamps and screens glow in the dark.
  Color emissionColor = Color::black();
  /// Optional; sampled with the mesh's uv and multiplied in.
  std::shared_ptr<Texture2D> mainTexture;
  /// Drawn after opaque geometry, far to near, blended by alpha, without writing depth.
  bool transparent = false;
  /// Ignores lights: shows color (times texture) as is, e.g. for lamps and screens; fog still applies.
  bool unlit = false;
  /// Shine of a wet or polished surface, 0 (none) to 1: highlights of the pixel lights and the sky's
  /// light at grazing angles.
  float gloss = 0;
  /// Both faces drawn (thin signs, leaves).
  bool doubleSided = false;

  /// A copy, for per-object changes that must not touch other users of this material.
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace vq
