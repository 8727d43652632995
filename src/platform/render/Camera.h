// A view of the scene: perspective projection looking along the object's forward (+z) axis.
#pragma once
#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector.h"

namespace vq {

class Camera : public Component {
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

  /// Vertical field of view in degrees (the chase camera uses 40 and 50).
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Skybox draws RenderSettings' sky (or backgroundColor when there is none).
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor = Color::Hex(0x31394a);
  /// Layers this camera draws.
  int cullingMask = LayerMask::Everything;
  /// Cameras draw from low to high depth; the last one is on top.
  float depth = 0.0f;

  /// The enabled camera tagged "MainCamera" (else the first enabled camera), or null.
  static Camera* main();
  /// Width over height of the screen this camera draws to.
  float aspect() const;
  glm::mat4 projectionMatrix(float aspect) const;
  glm::mat4 worldToCameraMatrix() const;
  /// World point to screen pixels (x right, y up from the bottom, z = distance in front of the camera).
  Vector3 WorldToScreenPoint(Vector3 p) const;
  /// World point to 0..1 viewport coordinates (z = distance in front).
  Vector3 WorldToViewportPoint(Vector3 p) const;
  /// Screen pixel (y up from the bottom) to a ray from the camera into the scene.
  Ray ScreenPointToRay(Vector3 screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vq
