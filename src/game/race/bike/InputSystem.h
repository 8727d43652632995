// Turns the player's actions into the bike's four input fields: steering by tilt, buttons or an
// on-screen wheel, held or automatic throttle, the keyboard, and a gamepad; shows the fitting controls.
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class BikeControl;
class AudioSource;
class AudioClip;
class GameObject;
class GenericDictionary;

enum class SteerMode { Accelerometer = 0, Buttons = 1, SteeringWheel = 2 };
enum class ThrottleMode { Manual = 0, Auto = 1 };

class InputSystem : public Component {
 public:
  /// Which on-screen controls a steering and throttle mode shows.
  struct Layout {
    bool steerButtons, steeringWheel, leftBrake, rightThrottle, rightBoth, rightBrake;
    bool operator==(const Layout&) const = default;
  };
  static Layout LayoutFor(SteerMode steer, ThrottleMode throttle);
  /// Steering from a sideways acceleration in g; previous is kept inside the hysteresis band.
  static float SteerFromTilt(float x, float previous);

  static SteerMode getSteerMode();
  static ThrottleMode getThrottleMode();
  static bool isUseKeyboard();

  SteerMode steerMode = SteerMode::Buttons;
  ThrottleMode throttleMode = ThrottleMode::Manual;
  bool useKeyboard = false;
  Ref<BikeControl> bikeRider;
  bool isBraking = false;
  Ref<AudioSource> hornSource;
  std::shared_ptr<AudioClip> hornClip;
  Ref<GameObject> controlsParent;
  Ref<GameObject> steerButtons;
  Ref<GameObject> steeringWheel;
  Ref<GameObject> leftBrake;
  Ref<GameObject> rightThrottle;
  Ref<GameObject> rightBrake;
  Ref<GameObject> rightBoth;
  float steerSpeed = 30;

  void Throttle(bool state);
  void Brake(bool state);
  void Wheelie(bool state);
  void Horn(bool state);
  void Steer(float value);
  void SteerUp();
  void UpdateSettings();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  Routine FindBike();
  void OnModeSelect(GenericDictionary*);
  void KeyboardFrame();
  void TouchFrame();
  void GamepadFrame();
  bool padThrottle_ = false, padBrake_ = false, padNitro_ = false, padSteering_ = false;
};

}  // namespace vq
