// The showroom camera: keeps the camera on a sphere around its target, turns it slowly on its own
// while the player does not drag, turns it by the player's drag (mouse or finger) within its pitch
// limits, and moves the view 3 units to one side while the garage editing view is open so the lists
// do not hide the bike.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace vq {

class MouseOrbit : public Component {
 public:
  /// The share of the remaining way the camera moves each frame into or out of the side view.
  static constexpr float SLIDE_SHARE = 0.08f;
  static constexpr float EDITING_SHIFT = 3.0f;
  /// Pointer-axis units per pixel of finger movement, as the mouse axes count them.
  static constexpr float TOUCH_AXIS_SCALE = 0.1f;

  Ref<Transform> target;
  float distance = 10;
  /// Degrees per unit of horizontal and vertical drag per second.
  float xSpeed = 100;
  float ySpeed = 50;
  float yMinLimit = 0;
  float yMaxLimit = 80;
  /// Degrees per second of the automatic turn.
  float rotatespeed = 6;
  /// Current yaw and pitch, degrees; taken from the camera when it starts.
  float x = 0;
  float y = 0;
  bool AutoRotate = true;
  bool isDragging = false;
  bool isEditing = false;

  void SetDrag(bool dragging) { isDragging = dragging; }
  void SetEditing(bool editing) { isEditing = editing; }
  /// Brings angle into -360..360 once, then into min..max.
  static float ClampAngle(float angle, float min, float max);
  /// This frame's drag in the pointer's movement axes: the mouse, or else the first finger.
  static Vector2 DragAxes();

  void Start() override;
  void LateUpdate() override;
};

}  // namespace vq
