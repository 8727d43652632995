// One thing the player did, as the input layer receives it from SDL, a test script, the autopilot or a
// recording. Events queue between frames and take effect together when the next frame begins.
#pragma once
#include <cstdint>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

namespace vq {

struct InputEvent {
  enum class Type : uint8_t {
    KeyDown,            // key
    KeyUp,
    MouseMove,          // value: position in pixels, origin bottom-left
    MouseWheel,         // value: scroll steps (x, y)
    TouchDown,          // id: the finger's key from the device; value: position in pixels
    TouchMove,
    TouchUp,
    TouchCancel,
    Acceleration,       // value: device acceleration in g
    GamepadAdded,       // id: pad slot
    GamepadRemoved,
    GamepadAxis,        // id: pad slot; code: GamepadAxis; value.x: -1..1
    GamepadButtonDown,  // id: pad slot; code: GamepadButton
    GamepadButtonUp,
    FocusLost,          // releases whatever was held, so keys do not stick after switching windows
  };
  Type type = Type::KeyDown;
  KeyCode key = KeyCode::None;
  int64_t id = 0;
  int code = 0;
  Vector3 value{};

  bool operator==(const InputEvent& o) const {
    return type == o.type && key == o.key && id == o.id && code == o.code && value.x == o.value.x &&
           value.y == o.value.y && value.z == o.value.z;
  }
};

}  // namespace vq
