// What the player is doing this frame, as game code asks for it: keys held, pressed or released this
// frame, smoothed axes, the pointer and touches, the accelerometer and gamepads. State changes only when
// a frame begins, so every reader in one frame sees the same answers.
#pragma once
#include <string>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector.h"

namespace vq {

class Input {
 public:
  /// Held this frame.
  static bool GetKey(KeyCode k);
  static bool GetKey(const std::string& name);
  /// Went down since the previous frame.
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyDown(const std::string& name);
  /// Went up since the previous frame.
  static bool GetKeyUp(KeyCode k);
  static bool GetKeyUp(const std::string& name);
  static bool anyKey();
  static bool anyKeyDown();

  /// "Horizontal" (left/right arrows, a/d, gamepad stick), "Vertical" (down/up, s/w), "Mouse X",
  /// "Mouse Y" (pointer movement this frame, in screen widths x 10), "Mouse ScrollWheel".
  /// Key axes move towards their target at 3 units/s and fall back at 3 units/s, jumping to 0 when
  /// reversed, so a tap gives a short, gentle push. Unknown names read 0 (logged once).
  static float GetAxis(const std::string& axisName);
  /// The same axis without smoothing: -1, 0 or 1 for keys.
  static float GetAxisRaw(const std::string& axisName);
  /// Zeroes the smoothed axes (after a pause, say).
  static void ResetInputAxes();

  /// Mouse buttons 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Pixels, origin bottom-left, z = 0.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent();

  /// Fingers on the screen this frame; on desktop the left mouse button held counts as one.
  static int touchCount();
  /// Finger i of this frame, 0 <= i < touchCount(); otherwise a Canceled touch with fingerId -1.
  static Touch GetTouch(int i);
  static std::vector<Touch> touches();
  static bool touchSupported();

  /// The device's acceleration in g (x right, y up the screen, z out of it); a phone lying flat reads
  /// (0, 0, -1). On desktop a tilt emulated from the keyboard or pointer, as chosen at start-up.
  static Vector3 acceleration();

  /// Whether the platform has reported what the device has (touch screen, accelerometer); until it
  /// has, both read false.
  static bool deviceKnown();
  static bool touchScreenPresent();
  static bool accelerometerPresent();

  static int gamepadCount();
  static bool GetGamepadConnected(int pad = 0);
  /// -1..1; triggers 0..1.
  static float GetGamepadAxis(GamepadAxis axis, int pad = 0);
  static bool GetGamepadButton(GamepadButton button, int pad = 0);
  static bool GetGamepadButtonDown(GamepadButton button, int pad = 0);
  static bool GetGamepadButtonUp(GamepadButton button, int pad = 0);
};

}  // namespace vq
