// The home camera: looks at the display bike's spot from a set angle and distance, and slides to one
// side while the garage editing view is open so the lists do not hide the bike.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace vq {

class ShowroomCamera : public Component {
 public:
  static constexpr float EDITING_SHIFT = 3.0f;
  /// The share of the remaining way the camera moves each frame into the side view.
  static constexpr float SLIDE_SHARE = 0.08f;

  // Set in the scene.
  Ref<Transform> target;
  float distance = 10.5f;
  float yaw = 215.0f;
  float pitch = 11.0f;
  /// Added to the target's position: the point the camera looks at.
  Vector3 lookOffset{0, 1.1f, 0};

  bool isEditing = false;
  void SetEditing(bool editing) { isEditing = editing; }

  void Start() override;
  void LateUpdate() override;
};

}  // namespace vq
