// The input system: tilt mapping, control layouts per mode, throttle modes, the keyboard and a gamepad.
#include "BikeRig.h"
#include "game/common/NotificationCenter.h"
#include "game/race/bike/InputSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/Prefs.h"

namespace vq::test {
namespace {

TEST(TiltSteering, DeadZoneHysteresisAndFullLock) {
  struct Case {
    float x, previous, expect;
  };
  // At 0.055 the result depends on the previous value: 0.7 is held, while 0 stays 0. At 0.04 even
  // a previous full lock falls to 0, and at -0.07 a previous 1 no longer matters and the result is
  // -0.5.
  for (Case c : {Case{0.055f, 0.7f, 0.7f}, Case{0.055f, 0, 0}, Case{0.07f, 0, 0.5f}, Case{0.3f, 0, 1},
                 Case{-0.3f, 0, -1}, Case{0.15f, 0, 0.75f}, Case{-0.07f, 1, -0.5f}, Case{0.04f, 1, 0}}) {
    EXPECT_FLOAT_EQ(InputSystem::SteerFromTilt(c.x, c.previous), c.expect) << c.x << " " << c.previous;
  }
}

TEST(ControlLayout, EachModeShowsItsControls) {
  using L = InputSystem::Layout;
  struct Case {
    SteerMode steer;
    ThrottleMode throttle;
    L layout;  // steerButtons, steeringWheel, leftBrake, rightThrottle, rightBoth, rightBrake
  };
  // Tilt leaves both thumbs free, so it uses the left side for a brake, and with the automatic
  // throttle a second brake takes the right. Buttons and the wheel leave the left brake off and
  // put the pedals on the right.
  const Case cases[] = {
      {SteerMode::Accelerometer, ThrottleMode::Manual, {false, false, true, true, false, false}},
      {SteerMode::Accelerometer, ThrottleMode::Auto, {false, false, true, false, false, true}},
      {SteerMode::Buttons, ThrottleMode::Manual, {true, false, false, false, true, false}},
      {SteerMode::Buttons, ThrottleMode::Auto, {true, false, false, false, false, true}},
      {SteerMode::SteeringWheel, ThrottleMode::Manual, {false, true, false, false, true, false}},
      {SteerMode::SteeringWheel, ThrottleMode::Auto, {false, true, false, false, false, true}},
  };
  // Whole layouts are compared, so a control that shows when it should be hidden fails as surely
  // as a missing one.
  for (const Case& c : cases) EXPECT_EQ(InputSystem::LayoutFor(c.steer, c.throttle), c.layout);
}

class Inputs : public BikeRig {
 protected:
  // Stored preferences have to be set before this call, because the tests expect the modes to be
  // in force when it returns. The bike is spawned first: bikeRider is not assigned here, yet it is
  // expected to point at that bike afterwards.
  void Make() {
    SpawnBike();
    GameObject* go = GameObject::Create("Input");
    {
      // The component and its control objects are put together inside one scope, which closes
      // before the first step runs.
      Engine::BuildScope scope;
      input = go->AddComponent<InputSystem>();
      auto ui = [&](const char* n) {
        GameObject* o = GameObject::Create(n, go->transform());
        return o;
      };
      input->controlsParent = ui("Controls");
      input->steerButtons = ui("SteerButtons");
      input->steeringWheel = ui("SteeringWheel");
      input->leftBrake = ui("LeftBrake");
      input->rightThrottle = ui("RightThrottle");
      input->rightBrake = ui("RightBrake");
      input->rightBoth = ui("RightBoth");
    }
    Steps(2);
  }
  InputSystem* input = nullptr;
};

TEST_F(Inputs, NoStoredPreferencesMeanButtonsAndAHeldThrottle) {
  Make();
  ASSERT_EQ(input->bikeRider, bike);
  EXPECT_EQ(input->steerMode, SteerMode::Buttons);
  EXPECT_EQ(input->throttleMode, ThrottleMode::Manual);
  EXPECT_TRUE(input->steerButtons->activeSelf());
  EXPECT_TRUE(input->rightBoth->activeSelf());
  EXPECT_FALSE(input->rightBrake->activeSelf());
  EXPECT_FALSE(input->leftBrake->activeSelf());
  // With the manual throttle, nothing drives the bike until Throttle(true) is called and a step
  // has passed.
  EXPECT_FALSE(bike->isThrottle);
  input->Throttle(true);
  input->Steer(-0.6f);
  Steps(1);
  EXPECT_TRUE(bike->isThrottle);
  EXPECT_FLOAT_EQ(bike->steerAmount, -0.6f);
  // Letting go centres the steering at once, with no step in between.
  input->SteerUp();
  EXPECT_EQ(bike->steerAmount, 0);
}

TEST_F(Inputs, SwitchingToManualMidRaceDropsTheThrottle) {
  // In this preference 1 selects the automatic throttle and 0 the manual one.
  Prefs::SetInt("accel_mode", 1);
  Make();
  Steps(1);
  EXPECT_TRUE(bike->isThrottle);  // Auto: throttles unless braking
  input->Brake(true);
  Steps(1);
  EXPECT_FALSE(bike->isThrottle);
  EXPECT_TRUE(bike->isBrake);
  input->Brake(false);
  Steps(1);
  EXPECT_TRUE(bike->isThrottle);
  Prefs::SetInt("accel_mode", 0);
  // The new value is stored before the notification goes out. No step follows, so the handler
  // itself has to clear a throttle that the automatic mode left on; otherwise the bike would keep
  // accelerating with no finger on the pedal.
  NotificationCenter::getInstance()->Notify(NotificationCenter::ACCEL_MODE_SELECT);
  EXPECT_FALSE(bike->isThrottle);
  EXPECT_TRUE(input->rightBoth->activeSelf());
  EXPECT_FALSE(input->rightBrake->activeSelf());
}

TEST_F(Inputs, TiltSteersAndIgnoresSteeringButtons) {
  // Here 0 selects tilt, which the left brake and the right throttle confirm.
  Prefs::SetInt("steer_mode", 0);
  Make();
  EXPECT_TRUE(input->leftBrake->activeSelf());
  EXPECT_TRUE(input->rightThrottle->activeSelf());
  InputScript::SetAcceleration({0.07f, 0, -1});
  Steps(1);
  EXPECT_FLOAT_EQ(bike->steerAmount, 0.5f);
  // This tilt lies inside the hysteresis band, so the 0.5 from the step before is kept. Starting
  // from rest, the same tilt would give 0.
  InputScript::SetAcceleration({0.055f, 0, -1});
  Steps(1);
  EXPECT_FLOAT_EQ(bike->steerAmount, 0.5f);
  InputScript::SetAcceleration({-0.3f, 0, -1});
  Steps(1);
  EXPECT_FLOAT_EQ(bike->steerAmount, -1);
  // The value is read straight after the call, so it shows that the call was ignored and not
  // merely overwritten by a later step.
  input->Steer(0.8f);
  EXPECT_FLOAT_EQ(bike->steerAmount, -1);
}

TEST_F(Inputs, KeyboardModeHidesTheControlsAndDrivesWithTheArrows) {
  Prefs::SetInt("use_keyboard", 1);
  Prefs::SetInt("accel_mode", 1);
  Make();
  EXPECT_FALSE(input->controlsParent->activeSelf());
  Steps(1);
  EXPECT_TRUE(bike->isThrottle);
  InputScript::KeyDown(KeyCode::DownArrow);
  InputScript::KeyDown(KeyCode::RightArrow);
  InputScript::KeyDown(KeyCode::LeftShift);
  // Steering gets ten steps and is then held to a lower bound, not to an exact value.
  Steps(10);
  EXPECT_TRUE(bike->isBrake);
  EXPECT_FALSE(bike->isThrottle);
  EXPECT_TRUE(bike->shift);
  EXPECT_GT(bike->steerAmount, 0.2f);
  InputScript::KeyUp(KeyCode::DownArrow);
  InputScript::KeyUp(KeyCode::LeftShift);
  Steps(2);  // the automatic throttle sees the released brake on the next frame
  EXPECT_FALSE(bike->isBrake);
  EXPECT_TRUE(bike->isThrottle);
  EXPECT_FALSE(bike->shift);

  Prefs::SetInt("accel_mode", 0);
  // Settings can also be reread by a direct call, without the notification. From here on the
  // throttle follows the up arrow.
  input->UpdateSettings();
  InputScript::KeyDown(KeyCode::UpArrow);
  Steps(1);
  EXPECT_TRUE(bike->isThrottle);
  InputScript::KeyUp(KeyCode::UpArrow);
  Steps(1);
  EXPECT_FALSE(bike->isThrottle);
}

// The pad works beside the default settings, with no preference to turn it on. The stick value
// reaches the bike unscaled, the right trigger is the throttle, X sets shift and B brakes.
TEST_F(Inputs, AGamepadSteersThrottlesBrakesAndFiresNitro) {
  Make();
  InputScript::GamepadConnect(0);
  InputScript::GamepadAxisMove(0, GamepadAxis::LeftX, -0.8f);
  InputScript::GamepadAxisMove(0, GamepadAxis::TriggerRight, 1);
  InputScript::GamepadButtonDown(0, GamepadButton::X);
  Steps(1);
  EXPECT_FLOAT_EQ(bike->steerAmount, -0.8f);
  EXPECT_TRUE(bike->isThrottle);
  EXPECT_TRUE(bike->shift);
  InputScript::GamepadAxisMove(0, GamepadAxis::LeftX, 0);
  InputScript::GamepadAxisMove(0, GamepadAxis::TriggerRight, 0);
  InputScript::GamepadButtonUp(0, GamepadButton::X);
  InputScript::GamepadButtonDown(0, GamepadButton::B);
  // A centred stick has to write 0 and a released trigger has to drop the throttle, or the values
  // from the previous step would remain.
  Steps(1);
  EXPECT_EQ(bike->steerAmount, 0);
  EXPECT_FALSE(bike->isThrottle);
  EXPECT_FALSE(bike->shift);
  EXPECT_TRUE(bike->isBrake);
}

}  // namespace
}  // namespace vq::test
