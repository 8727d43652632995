/*
 * Answers the game's input questions by passing each one to the current InputService, which is
 * fetched anew on every call. When there is no service, the answers are neutral: false, zero, an
 * empty list or a cancelled touch. Key names and mouse button numbers are first turned into key
 * codes and then take the same path as ordinary keys.
 */
#include "platform/input/Input.h"

#include "platform/input/InputService.h"
#include "platform/services/Log.h"

namespace vq {

namespace {

InputService* Svc() { return InputService::current(); }

KeyCode Named(const std::string& name) {
  if (auto k = KeyFromName(name)) return *k;
  static std::unordered_set<std::string> warned;
  // insert reports true only the first time a name is seen, so a misspelt key polled every frame
  // gives one warning and not a flood.
  if (warned.insert(name).second) Log::warn("Input.GetKey: no key named {}", name);
  return KeyCode::None;
}

}  // namespace

bool Input::GetKey(KeyCode k) { auto* s = Svc(); return s && s->GetKey(k); }
// The name is resolved before the service is asked for, so an unknown one is warned about even
// when no service is current.
bool Input::GetKey(const std::string& name) { return GetKey(Named(name)); }
bool Input::GetKeyDown(KeyCode k) { auto* s = Svc(); return s && s->GetKeyDown(k); }
bool Input::GetKeyDown(const std::string& name) { return GetKeyDown(Named(name)); }
bool Input::GetKeyUp(KeyCode k) { auto* s = Svc(); return s && s->GetKeyUp(k); }
bool Input::GetKeyUp(const std::string& name) { return GetKeyUp(Named(name)); }
bool Input::anyKey() { auto* s = Svc(); return s && s->anyKey(); }
bool Input::anyKeyDown() { auto* s = Svc(); return s && s->anyKeyDown(); }

// With no service the name is not looked at, so the result is 0 whatever it says.
float Input::GetAxis(const std::string& axisName) { auto* s = Svc(); return s ? s->GetAxis(axisName) : 0; }
float Input::GetAxisRaw(const std::string& axisName) { auto* s = Svc(); return s ? s->GetAxisRaw(axisName) : 0; }
void Input::ResetInputAxes() {
  if (auto* s = Svc()) s->ResetInputAxes();
}

bool Input::GetMouseButton(int b) { return GetKey(MouseButtonKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseButtonKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseButtonKey(b)); }
Vector3 Input::mousePosition() { auto* s = Svc(); return s ? Vector3(s->mousePosition()) : Vector3{}; }
Vector2 Input::mouseScrollDelta() { auto* s = Svc(); return s ? s->mouseScrollDelta() : Vector2{}; }
bool Input::mousePresent() { auto* s = Svc(); return s && s->mousePresent(); }

int Input::touchCount() { auto* s = Svc(); return s ? s->touchCount() : 0; }
Touch Input::GetTouch(int i) {
  if (auto* s = Svc()) return s->GetTouch(i);
  // Matches what the header promises for an index out of range, so callers need only one check.
  Touch none;
  none.fingerId = -1;
  none.phase = TouchPhase::Canceled;
  return none;
}
std::vector<Touch> Input::touches() { auto* s = Svc(); return s ? s->touches() : std::vector<Touch>{}; }
// Can change during a run, as it depends on touchSeen() and the mouse simulation setting;
// touchScreenPresent reads the reported device facts instead.
bool Input::touchSupported() { auto* s = Svc(); return s && (s->touchSeen() || s->simulateTouchWithMouse); }

Vector3 Input::acceleration() { auto* s = Svc(); return s ? s->acceleration() : Vector3{}; }

bool Input::deviceKnown() { auto* s = Svc(); return s && s->deviceFacts().known; }
bool Input::touchScreenPresent() { auto* s = Svc(); return s && s->deviceFacts().touchScreen; }
bool Input::accelerometerPresent() { auto* s = Svc(); return s && s->deviceFacts().accelerometer; }

int Input::gamepadCount() { auto* s = Svc(); return s ? s->gamepadCount() : 0; }
bool Input::GetGamepadConnected(int pad) { auto* s = Svc(); return s && s->gamepadConnected(pad); }
// Without a service this reads 0, the same as a centred stick or a released trigger.
float Input::GetGamepadAxis(GamepadAxis a, int pad) { auto* s = Svc(); return s ? s->GetGamepadAxis(a, pad) : 0; }
bool Input::GetGamepadButton(GamepadButton b, int pad) { auto* s = Svc(); return s && s->GetGamepadButton(b, pad); }
bool Input::GetGamepadButtonDown(GamepadButton b, int pad) { auto* s = Svc(); return s && s->GetGamepadButtonDown(b, pad); }
bool Input::GetGamepadButtonUp(GamepadButton b, int pad) { auto* s = Svc(); return s && s->GetGamepadButtonUp(b, pad); }

}  // namespace vq
