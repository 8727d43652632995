// Scripted input for tests, the autopilot and tools: each call queues an event that takes effect when
// the next frame begins, exactly as if the device had sent it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/input/Gamepad.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

namespace vq::InputScript {

void Send(const InputEvent& e);
void KeyDown(KeyCode k);
void KeyUp(KeyCode k);
/// By name ("left shift"); an unknown name is logged and ignored.
void KeyDown(const std::string& name);
void KeyUp(const std::string& name);
/// Pointer position in pixels, origin bottom-left.
void MouseMove(Vector2 position);
void MouseButtonDown(int button);
void MouseButtonUp(int button);
void Scroll(Vector2 steps);
/// finger: any key that stays the same while that finger is down.
void TouchDown(int64_t finger, Vector2 position);
void TouchMove(int64_t finger, Vector2 position);
void TouchUp(int64_t finger, Vector2 position);
void TouchCancel(int64_t finger);
/// Acceleration in g, as the sensor would report it.
void SetAcceleration(Vector3 g);
void GamepadConnect(int pad);
void GamepadDisconnect(int pad);
void GamepadAxisMove(int pad, GamepadAxis axis, float value);
void GamepadButtonDown(int pad, GamepadButton b);
void GamepadButtonUp(int pad, GamepadButton b);
/// The window lost focus: everything held is released.
void FocusLost();

}  // namespace vq::InputScript
