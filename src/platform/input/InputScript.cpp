/*
 * Builds input events for callers that have no device and passes them to the running engine's
 * InputService. Each function fills in the fields its event type uses, leaves the others at their
 * defaults, and ends in Send. From there the events wait in the same queue as real input.
 */
#include "platform/input/InputScript.h"

#include "platform/input/InputService.h"
#include "platform/services/Log.h"

namespace vq::InputScript {

namespace {
using T = InputEvent::Type;

// Shared by the by-name versions of KeyDown and KeyUp.
void Key(T type, const std::string& name) {
  if (auto k = KeyFromName(name)) {
    Send({type, *k, 0, 0, {}});
    return;
  }
  Log::warn("InputScript: no key named {}", name);
}
}  // namespace

void Send(const InputEvent& e) {
  // Without a running engine there is no service, and the event is dropped silently.
  if (auto* s = InputService::current()) s->Queue(e);
}
void KeyDown(KeyCode k) { Send({T::KeyDown, k, 0, 0, {}}); }
void KeyUp(KeyCode k) { Send({T::KeyUp, k, 0, 0, {}}); }
void KeyDown(const std::string& name) { Key(T::KeyDown, name); }
void KeyUp(const std::string& name) { Key(T::KeyUp, name); }
void MouseMove(Vector2 p) { Send({T::MouseMove, KeyCode::None, 0, 0, Vector3(p)}); }
// Mouse buttons travel as keys, so pressing the one that maps to Mouse0 can also start the
// simulated touch in InputService.
void MouseButtonDown(int b) { KeyDown(MouseButtonKey(b)); }
void MouseButtonUp(int b) { KeyUp(MouseButtonKey(b)); }
void Scroll(Vector2 steps) { Send({T::MouseWheel, KeyCode::None, 0, 0, Vector3(steps)}); }
void TouchDown(int64_t f, Vector2 p) { Send({T::TouchDown, KeyCode::None, f, 0, Vector3(p)}); }
void TouchMove(int64_t f, Vector2 p) { Send({T::TouchMove, KeyCode::None, f, 0, Vector3(p)}); }
void TouchUp(int64_t f, Vector2 p) { Send({T::TouchUp, KeyCode::None, f, 0, Vector3(p)}); }
// Carries no position; the service keeps the finger's last one.
void TouchCancel(int64_t f) { Send({T::TouchCancel, KeyCode::None, f, 0, {}}); }
void SetAcceleration(Vector3 g) { Send({T::Acceleration, KeyCode::None, 0, 0, g}); }
void GamepadConnect(int pad) { Send({T::GamepadAdded, KeyCode::None, pad, 0, {}}); }
void GamepadDisconnect(int pad) { Send({T::GamepadRemoved, KeyCode::None, pad, 0, {}}); }
void GamepadAxisMove(int pad, GamepadAxis a, float v) {
  // The axis number goes in code and its position in value.x, where ApplyGamepad reads them.
  Send({T::GamepadAxis, KeyCode::None, pad, static_cast<int>(a), {v, 0, 0}});
}
void GamepadButtonDown(int pad, GamepadButton b) {
  Send({T::GamepadButtonDown, KeyCode::None, pad, static_cast<int>(b), {}});
}
void GamepadButtonUp(int pad, GamepadButton b) {
  Send({T::GamepadButtonUp, KeyCode::None, pad, static_cast<int>(b), {}});
}
void FocusLost() { Send({T::FocusLost, KeyCode::None, 0, 0, {}}); }

}  // namespace vq::InputScript
