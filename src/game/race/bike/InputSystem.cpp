/*
 * Feeds the bike from three sources that share its input fields. Each frame either the keyboard or
 * the touch side runs, and the gamepad follows, so its steering wins when in use. On-screen
 * controls call the public methods instead, which write at once. The steering and throttle modes
 * are read from the preferences by UpdateSettings, which runs on enabling, on a mode notice and
 * once the bike has been looked for. Until there is a bike, Update does nothing.
 */
#include "game/race/bike/InputSystem.h"

#include <cmath>

#include "game/common/NotificationCenter.h"
#include "game/race/bike/BikeControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/services/Resources.h"

namespace vq {
namespace {
void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

// The values follow the field order of Layout. Tilt leaves the left side free for a brake, joined
// on the right by the throttle in Manual or a second brake in Auto. Buttons and wheel take
// rightBoth in Manual and rightBrake in Auto.
InputSystem::Layout InputSystem::LayoutFor(SteerMode steer, ThrottleMode throttle) {
  const bool manual = throttle == ThrottleMode::Manual;
  switch (steer) {
    case SteerMode::Accelerometer:
      return {false, false, true, manual, false, !manual};
    case SteerMode::SteeringWheel:
      return {false, true, false, false, manual, !manual};
    case SteerMode::Buttons:
    default:
      return {true, false, false, false, manual, !manual};
  }
}

float InputSystem::SteerFromTilt(float x, float previous) {
  const float ax = std::fabs(x);
  // Steering starts at half and is full from 0.2 g: 0.08 gives 0.5, -0.15 gives -0.75, 0.3 gives
  // 1.
  if (ax > 0.06f) return std::copysign(Mathf::Min(Mathf::Max(0.5f, 5 * ax), 1), x);
  if (ax < 0.05f) return 0;
  // From 0.05 to 0.06 the last value stays, so a hand trembling at the threshold doesn't flick the
  // steering between 0 and 0.5.
  return previous;
}

SteerMode InputSystem::getSteerMode() {
  int v = Prefs::GetInt("steer_mode", 1);
  // A stored number outside the enum falls back to Buttons, which is also the default.
  return v >= 0 && v <= 2 ? static_cast<SteerMode>(v) : SteerMode::Buttons;
}
ThrottleMode InputSystem::getThrottleMode() {
  return Prefs::GetInt("accel_mode", 0) == 1 ? ThrottleMode::Auto : ThrottleMode::Manual;
}
bool InputSystem::isUseKeyboard() { return Prefs::GetInt("use_keyboard", 0) > 0; }

void InputSystem::Throttle(bool state) {
  if (bikeRider) bikeRider->isThrottle = state;
}
void InputSystem::Brake(bool state) {
  if (bikeRider) bikeRider->isBrake = state;
  // Kept beside the bike's own field because the automatic throttle is worked out from it.
  isBraking = state;
}
void InputSystem::Wheelie(bool state) {
  if (bikeRider) bikeRider->shift = state;
}
void InputSystem::Horn(bool state) {
  if (!hornSource) return;
  // The check keeps a repeated press from restarting a horn that is already sounding.
  if (state && !hornSource->isPlaying()) hornSource->Play();
  if (!state && hornSource->isPlaying()) hornSource->Stop();
}
void InputSystem::Steer(float value) {
  // With tilt steering, TouchFrame writes the steering each frame, so on-screen values are
  // dropped.
  if (steerMode == SteerMode::Accelerometer || !bikeRider) return;
  bikeRider->steerAmount = Mathf::Clamp(value, -1.0f, 1.0f);
}
void InputSystem::SteerUp() {
  if (bikeRider) bikeRider->steerAmount = 0;
}

void InputSystem::UpdateSettings() {
  useKeyboard = isUseKeyboard();
  steerMode = getSteerMode();
  throttleMode = getThrottleMode();
  // In Manual the throttle is written only on a press or release, so a true left over from Auto
  // would keep the bike accelerating.
  if (throttleMode == ThrottleMode::Manual && bikeRider) bikeRider->isThrottle = false;
  if (useKeyboard) {
    Show(controlsParent, false);
    return;
  }
  Show(controlsParent, true);
  Layout l = LayoutFor(steerMode, throttleMode);
  Show(steerButtons, l.steerButtons);
  Show(steeringWheel, l.steeringWheel);
  Show(leftBrake, l.leftBrake);
  Show(rightThrottle, l.rightThrottle);
  Show(rightBoth, l.rightBoth);
  Show(rightBrake, l.rightBrake);
}

void InputSystem::OnEnable() {
  auto* bus = NotificationCenter::getInstance();
  bus->Register(NotificationCenter::STEER_MODE_SELECT, DelegateNoti::bind<&InputSystem::OnModeSelect>(this));
  bus->Register(NotificationCenter::ACCEL_MODE_SELECT, DelegateNoti::bind<&InputSystem::OnModeSelect>(this));
  // The modes may have changed while no notice could reach this component.
  UpdateSettings();
}

void InputSystem::OnDisable() {
  auto* bus = NotificationCenter::getInstance();
  bus->UnRegister(NotificationCenter::STEER_MODE_SELECT, DelegateNoti::bind<&InputSystem::OnModeSelect>(this));
  bus->UnRegister(NotificationCenter::ACCEL_MODE_SELECT, DelegateNoti::bind<&InputSystem::OnModeSelect>(this));
}

void InputSystem::OnModeSelect(GenericDictionary*) { UpdateSettings(); }

void InputSystem::Start() { StartCoroutine(FindBike()); }

Routine InputSystem::FindBike() {
  co_await WaitForEndOfFrame{};
  if (!bikeRider) bikeRider = FindObjectOfType<BikeControl>();
  // Repeated because the call in OnEnable may have come before there was a bike whose throttle it
  // could clear.
  UpdateSettings();
  if (!hornSource) {
    hornSource = gameObject()->AddComponent<AudioSource>();
    // One press sounds the clip at most once through; letting go earlier cuts it short.
    hornSource->loop = false;
    hornSource->spatialBlend = 0;
    hornSource->playOnAwake = false;
    // The scene may leave the horn to the game's registered clip.
    if (!hornClip && Resources::Has<AudioClip>("Sounds/Horn")) hornClip = Resources::Load<AudioClip>("Sounds/Horn");
    hornSource->clip = hornClip;
    // Nothing writes "FXVolume"; an absent value plays the horn at full volume rather than silent.
    hornSource->volume = Prefs::HasKey("FXVolume") ? Prefs::GetFloat("FXVolume", 1) : 1.0f;
  }
}

void InputSystem::Update() {
  if (!bikeRider) return;
  if (useKeyboard)
    KeyboardFrame();
  else
    TouchFrame();
  GamepadFrame();
}

void InputSystem::KeyboardFrame() {
  const float axis = Input::GetAxis("Horizontal");
  bikeRider->steerAmount = axis;
  Log::debug("InputSystem steerInput {0} deltaTime {1}", axis * Time::deltaTime() * steerSpeed, Time::deltaTime());
  if (throttleMode == ThrottleMode::Auto) {
    // Auto drives whenever the brake is off, so braking is the way to cut the throttle.
    bikeRider->isThrottle = !isBraking;
  } else {
    // With the key neither held nor just released the throttle is left alone, which lets a gamepad
    // hold it.
    if (Input::GetKey(KeyCode::UpArrow)) bikeRider->isThrottle = true;
    if (Input::GetKeyUp(KeyCode::UpArrow)) bikeRider->isThrottle = false;
  }
  if (Input::GetKey(KeyCode::DownArrow)) {
    bikeRider->isBrake = true;
    isBraking = true;
  }
  if (Input::GetKeyUp(KeyCode::DownArrow)) {
    bikeRider->isBrake = false;
    isBraking = false;
  }
  if (Input::GetKeyDown(KeyCode::LeftShift)) bikeRider->shift = true;
  if (Input::GetKeyUp(KeyCode::LeftShift)) bikeRider->shift = false;
  if (Input::GetKeyDown(KeyCode::Space)) Horn(true);
  if (Input::GetKeyUp(KeyCode::Space)) Horn(false);
}

void InputSystem::TouchFrame() {
  if (steerMode == SteerMode::Accelerometer) {
    const float x = Input::acceleration().x;
    Log::debug("InputSystem acceleration x {}", x);
    bikeRider->steerAmount = SteerFromTilt(x, bikeRider->steerAmount);
  }
  if (throttleMode == ThrottleMode::Auto) bikeRider->isThrottle = !isBraking;
}

// A gamepad drives in every mode: left stick or d-pad steers, right trigger or A throttles,
// left trigger or B brakes, X or a shoulder fires the nitro. It only writes what it is using, so the
// touch controls and the keyboard keep working beside it.
void InputSystem::GamepadFrame() {
  if (!Input::GetGamepadConnected()) return;
  const float stick = Input::GetGamepadAxis(GamepadAxis::LeftX);
  const float dpad = (Input::GetGamepadButton(GamepadButton::DpadRight) ? 1.0f : 0.0f) -
                     (Input::GetGamepadButton(GamepadButton::DpadLeft) ? 1.0f : 0.0f);
  // A stick within 0.15 of its centre counts as at rest and the d-pad decides; left and right
  // together cancel out.
  const float steerIn = std::fabs(stick) > 0.15f ? stick : dpad;
  if (steerIn != 0) {
    bikeRider->steerAmount = Mathf::Clamp(steerIn, -1.0f, 1.0f);
    padSteering_ = true;
  } else if (padSteering_) {
    // Centres the steering once, on letting go. Writing 0 in every idle frame would wipe out touch
    // or tilt steering.
    bikeRider->steerAmount = 0;
    padSteering_ = false;
  }
  const bool throttle = Input::GetGamepadAxis(GamepadAxis::TriggerRight) > 0.3f || Input::GetGamepadButton(GamepadButton::A);
  const bool brake = Input::GetGamepadAxis(GamepadAxis::TriggerLeft) > 0.3f || Input::GetGamepadButton(GamepadButton::B);
  const bool nitro = Input::GetGamepadButton(GamepadButton::X) || Input::GetGamepadButton(GamepadButton::RightShoulder);
  // Only a change is passed on, so an idle pad doesn't release what a finger or key is holding.
  // Auto mode ignores the pad's throttle.
  if (throttle != padThrottle_ && throttleMode == ThrottleMode::Manual) Throttle(throttle);
  if (brake != padBrake_) Brake(brake);
  if (nitro != padNitro_) Wheelie(nitro);
  // Remembered in every mode, including a throttle that Auto ignored, so the next frame compares
  // with the pad's real state.
  padThrottle_ = throttle;
  padBrake_ = brake;
  padNitro_ = nitro;
}

}  // namespace vq
