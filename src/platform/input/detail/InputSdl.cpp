/*
 * Turns SDL events into InputScript calls, translating key symbols, button numbers and coordinates
 * on the way. Starting opens the accelerometers and reports what the device has; controllers are
 * opened later, when their added events come through the feed. Open pads and sensors live in one
 * state object shared by start, feed and stop. A pad has to be in that state before its axis and
 * button events are passed on; until then they are dropped.
 */
#include "platform/input/detail/InputSdl.h"

#include <SDL.h>

#include <map>
#include <unordered_map>

#include "platform/input/InputScript.h"
#include "platform/input/InputService.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace vq {

namespace {

using T = InputEvent::Type;

// Our pad layout is SDL's, so buttons and axes pass through by number.
static_assert(static_cast<int>(GamepadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(GamepadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
// Only the ends of the button range and its size are compared; the entries between them have to
// keep SDL's order too.
static_assert(static_cast<int>(GamepadButton::Count) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1);
static_assert(static_cast<int>(GamepadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(static_cast<int>(GamepadAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

// Owns the open handles: CloseController releases one pad, InputStopSdl releases everything. Pads
// are keyed by SDL's instance id because that is what their later events carry.
struct SdlInputState {
  bool started = false;
  std::map<SDL_JoystickID, std::pair<int, SDL_GameController*>> pads;  // instance -> (slot, handle)
  std::vector<SDL_Sensor*> sensors;
};

SdlInputState& State() {
  static SdlInputState s;
  return s;
}

// The symbol is tried before the physical place, so letters follow the user's layout. The ranges
// are mapped by offset: SDLK_c is 2 past SDLK_a and becomes KeyCode::C. This needs the letters,
// digits and function keys to stay consecutive in the VQ_KEYCODES list.
KeyCode FromKeycode(SDL_Keycode k, SDL_Scancode sc) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  // Built once, on the first key outside the ranges above. Two symbols may share a key: the
  // Android back button counts as Escape.
  static const std::unordered_map<SDL_Keycode, KeyCode> named = {
      {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_TAB, KeyCode::Tab}, {SDLK_RETURN, KeyCode::Return},
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_SPACE, KeyCode::Space},
      {SDLK_QUOTE, KeyCode::Quote}, {SDLK_COMMA, KeyCode::Comma}, {SDLK_MINUS, KeyCode::Minus},
      {SDLK_PERIOD, KeyCode::Period}, {SDLK_SLASH, KeyCode::Slash}, {SDLK_SEMICOLON, KeyCode::Semicolon},
      {SDLK_EQUALS, KeyCode::Equals}, {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
      {SDLK_BACKSLASH, KeyCode::Backslash}, {SDLK_RIGHTBRACKET, KeyCode::RightBracket},
      {SDLK_BACKQUOTE, KeyCode::BackQuote}, {SDLK_DELETE, KeyCode::Delete},
      {SDLK_KP_ENTER, KeyCode::KeypadEnter}, {SDLK_UP, KeyCode::UpArrow}, {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_RIGHT, KeyCode::RightArrow}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_INSERT, KeyCode::Insert},
      {SDLK_HOME, KeyCode::Home}, {SDLK_END, KeyCode::End}, {SDLK_PAGEUP, KeyCode::PageUp},
      {SDLK_PAGEDOWN, KeyCode::PageDown}, {SDLK_CAPSLOCK, KeyCode::CapsLock},
      {SDLK_RSHIFT, KeyCode::RightShift}, {SDLK_LSHIFT, KeyCode::LeftShift},
      {SDLK_RCTRL, KeyCode::RightControl}, {SDLK_LCTRL, KeyCode::LeftControl},
      {SDLK_RALT, KeyCode::RightAlt}, {SDLK_LALT, KeyCode::LeftAlt}, {SDLK_PAUSE, KeyCode::Pause},
      {SDLK_MENU, KeyCode::Menu}, {SDLK_APPLICATION, KeyCode::Menu},
  };
  auto it = named.find(k);
  if (it != named.end()) return it->second;
  // Keys whose symbol depends on the layout but whose place does not.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  return KeyCode::None;
}

// SDL numbers the middle button 2 and the right one 3, the other way round from the game's order,
// so subtracting 1 would swap them.
int MouseButtonIndex(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

float ScreenH() { return static_cast<float>(Application::screenHeight()); }
float ScreenW() { return static_cast<float>(Application::screenWidth()); }

// Sensor axes follow the device's natural (portrait) orientation; the game reads them across the
// screen as it is turned, so x is always "towards the screen's right edge".
Vector3 ToScreenAxes(Vector3 d) {
  // The orientation is asked for at each reading, so turning the device takes effect at once. In
  // landscape a reading of (0, -1, 0) becomes (1, 0, 0). Portrait and unknown orientations pass
  // unchanged.
  switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_LANDSCAPE: return {-d.y, d.x, d.z};
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {d.y, -d.x, d.z};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-d.x, -d.y, d.z};
    default: return d;
  }
}

// Finds the lowest number no open pad holds: with pads 0 and 2 connected it gives 1, so a
// replugged pad fills the gap and the others keep their numbers.
int FreeSlot() {
  for (int s = 0;; ++s) {
    bool used = false;
    for (auto& [id, p] : State().pads) used = used || p.first == s;
    if (!used) return s;
  }
}

void OpenController(int deviceIndex) {
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) {
    Log::warn("Input: could not open game controller {}: {}", deviceIndex, SDL_GetError());
    return;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  // SDL counts repeated opens of one controller, so this close only gives back the extra reference
  // and the pad already listed stays open.
  if (State().pads.count(id)) {
    SDL_GameControllerClose(gc);
    return;
  }
  // Chosen before the entry is inserted, since a new entry starts with slot 0 and would itself
  // count as taken.
  const int slot = FreeSlot();
  State().pads[id] = {slot, gc};
  Log::info("Input: game controller {} connected as pad {}", SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "?", slot);
  InputScript::GamepadConnect(slot);
}

void CloseController(SDL_JoystickID id) {
  auto it = State().pads.find(id);
  if (it == State().pads.end()) return;
  // Reported first, while the entry still holds the slot number; erasing it frees the slot for the
  // next controller.
  InputScript::GamepadDisconnect(it->second.first);
  SDL_GameControllerClose(it->second.second);
  State().pads.erase(it);
}

// Gives -1 for a controller that is not open here, which callers use to drop its events.
int SlotOf(SDL_JoystickID id) {
  auto it = State().pads.find(id);
  return it == State().pads.end() ? -1 : it->second.first;
}

}  // namespace

void InputStartSdl() {
  SdlInputState& s = State();
  if (s.started) return;
  // Set before SDL is initialised and kept on failure, so a later call does not try again unless
  // InputStopSdl ran in between.
  s.started = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    Log::warn("Input: no game controllers or sensors ({})", SDL_GetError());
    // Without the sensor subsystem the last fact is false, but the others are still reported.
    if (InputService* in = InputService::current()) in->SetDeviceFacts({true, SDL_GetNumTouchDevices() > 0, false});
    return;
  }
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    if (SDL_Sensor* sensor = SDL_SensorOpen(i)) {
      s.sensors.push_back(sensor);
      Log::info("Input: accelerometer {} opened", SDL_SensorGetName(sensor) ? SDL_SensorGetName(sensor) : "?");
    }
  }
  // Comes after the sensor loop because the last fact depends on whether an accelerometer was
  // really opened.
  if (InputService* in = InputService::current())
    in->SetDeviceFacts({true, SDL_GetNumTouchDevices() > 0, !s.sensors.empty()});
}

void InputStopSdl() {
  SdlInputState& s = State();
  if (!s.started) return;
  // Handles are closed while their subsystems still run. No disconnects are sent to InputScript
  // here, unlike in CloseController.
  for (auto& [id, p] : s.pads) SDL_GameControllerClose(p.second);
  s.pads.clear();
  for (SDL_Sensor* sensor : s.sensors) SDL_SensorClose(sensor);
  s.sensors.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  s.started = false;
}

void InputFeedSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL repeats the key-down event while a key is held; only the first one is passed on.
      if (e.key.repeat) return;
      const KeyCode k = FromKeycode(e.key.keysym.sym, e.key.keysym.scancode);
      if (k == KeyCode::None) return;
      InputScript::Send({e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, k, 0, 0, {}});
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // fingers arrive as touches already
      // SDL counts y from the top, the game from the bottom: at a screen height of 720, y 20
      // becomes 700.
      InputScript::MouseMove({static_cast<float>(e.motion.x), ScreenH() - static_cast<float>(e.motion.y)});
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      const int b = MouseButtonIndex(e.button.button);
      if (b < 0) return;
      // The pointer is moved before the button changes, so the click lands where it happened even
      // if no motion event came first.
      InputScript::MouseMove({static_cast<float>(e.button.x), ScreenH() - static_cast<float>(e.button.y)});
      if (e.type == SDL_MOUSEBUTTONDOWN)
        InputScript::MouseButtonDown(b);
      else
        InputScript::MouseButtonUp(b);
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // A flipped ("natural") wheel delivers negated amounts; the sign turns them back so that
      // both kinds scroll alike.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      InputScript::Scroll({flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Mixes in the touch device so that equal finger ids on two devices get different keys:
      // finger 2 on device 5 gives 67. Down, motion and up of one finger have to produce the same
      // key.
      const int64_t key = static_cast<int64_t>(e.tfinger.fingerId) * 31 + static_cast<int64_t>(e.tfinger.touchId);
      // Finger positions are fractions of the window with y from the top: (0.5, 0.25) on 1000 by
      // 800 becomes (500, 600).
      const Vector2 p{e.tfinger.x * ScreenW(), (1 - e.tfinger.y) * ScreenH()};
      if (e.type == SDL_FINGERDOWN)
        InputScript::TouchDown(key, p);
      else if (e.type == SDL_FINGERMOTION)
        InputScript::TouchMove(key, p);
      else
        InputScript::TouchUp(key, p);
      return;
    }
    case SDL_SENSORUPDATE: {
      SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
      if (!sensor || SDL_SensorGetType(sensor) != SDL_SENSOR_ACCEL) return;
      // SDL reports the push that holds the device up; the game reads gravity's pull, in g.
      const float g = SDL_STANDARD_GRAVITY;
      // A device lying face up reports about +9.8 on z, which becomes -1. The sign and scale are
      // settled before the axes are turned to the screen.
      InputScript::SetAcceleration(ToScreenAxes({-e.sensor.data[0] / g, -e.sensor.data[1] / g, -e.sensor.data[2] / g}));
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here the event carries a device index, which is what opening needs; the removed event
      // below carries the instance id instead.
      OpenController(e.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(e.cdevice.which);
      return;
    case SDL_CONTROLLERAXISMOTION: {
      const int slot = SlotOf(e.caxis.which);
      if (slot < 0 || e.caxis.axis >= static_cast<int>(GamepadAxis::Count)) return;
      // Full deflection one way is exactly 1; the other end, -32768, comes to about -1.00003.
      float v = static_cast<float>(e.caxis.value) / 32767.0f;
      // Sticks read up as positive, as the vertical axis does.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
      InputScript::GamepadAxisMove(slot, static_cast<GamepadAxis>(e.caxis.axis), v);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int slot = SlotOf(e.cbutton.which);
      if (slot < 0 || e.cbutton.button >= static_cast<int>(GamepadButton::Count)) return;
      const auto b = static_cast<GamepadButton>(e.cbutton.button);
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        InputScript::GamepadButtonDown(slot, b);
      else
        InputScript::GamepadButtonUp(slot, b);
      return;
    }
    // A mobile app being sent to the background is treated as a loss of focus.
    case SDL_APP_WILLENTERBACKGROUND:
      InputScript::FocusLost();
      return;
    default:
      return;
  }
}

}  // namespace vq
