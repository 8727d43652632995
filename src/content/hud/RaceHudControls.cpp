// The on-screen controls pressed like a player's thumbs: press and release of each button reach the
// input system of the bike.
#include "content/hud/RaceHudLayout.h"
#include "content/hud/SteeringWheelControl.h"
#include "game/race/bike/InputSystem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace vq::content {

// Hands the control nodes to the input system, then adds the listeners that drive it. Call it once
// for each HUD, after BuildRaceHud: a second call would add the listeners again and report each
// press twice.
void ConnectControls(RaceHud& hud, InputSystem* input) {
  if (!input) return;
  input->controlsParent = hud.controlsParent;
  input->steerButtons = hud.steerButtons;
  input->steeringWheel = hud.steeringWheel;
  input->leftBrake = hud.leftBrake;
  input->rightThrottle = hud.rightThrottle;
  input->rightBrake = hud.rightBrake;
  input->rightBoth = hud.rightBoth;
  // The listeners live as long as the buttons, which may be longer than the input system, so each
  // call checks this Ref first.
  Ref<InputSystem> in(input);
  auto hold = [in](Button* b, void (InputSystem::*f)(bool)) {
    if (!b) return;
    b->onPress.AddListener([in, f] {
      if (InputSystem* i = in.get()) (i->*f)(true);
    });
    b->onRelease.AddListener([in, f] {
      if (InputSystem* i = in.get()) (i->*f)(false);
    });
  };
  auto steer = [in](Button* b, float v) {
    if (!b) return;
    b->onPress.AddListener([in, v] {
      if (InputSystem* i = in.get()) i->Steer(v);
    });
    b->onRelease.AddListener([in] {
      if (InputSystem* i = in.get()) i->SteerUp();
    });
  };
  // Gives null when the node, the child or its Button is missing, and steer and hold then skip it.
  // The names must match those used in BuildControls.
  auto child = [](GameObject* go, const char* name) -> Button* {
    Transform* t = go ? go->transform()->Find(name) : nullptr;
    return t ? t->gameObject()->GetComponent<Button>() : nullptr;
  };
  steer(child(hud.steerButtons, "SteerLeft"), -1);
  steer(child(hud.steerButtons, "SteerRight"), 1);
  hold(hud.leftBrake->GetComponent<Button>(), &InputSystem::Brake);
  hold(hud.rightBrake->GetComponent<Button>(), &InputSystem::Brake);
  hold(hud.rightThrottle->GetComponent<Button>(), &InputSystem::Throttle);
  hold(child(hud.rightBoth, "Brake"), &InputSystem::Brake);
  hold(child(hud.rightBoth, "Throttle"), &InputSystem::Throttle);
  hold(hud.nitroButton, &InputSystem::Wheelie);
  if (auto* wheel = hud.steeringWheel ? hud.steeringWheel->GetComponent<SteeringWheelControl>() : nullptr) {
    // These are single callbacks, so assigning them replaces earlier ones, unlike the button
    // listeners.
    wheel->steer = [in](float v) {
      if (InputSystem* i = in.get()) i->Steer(v);
    };
    wheel->release = [in] {
      if (InputSystem* i = in.get()) i->SteerUp();
    };
  }
  // Comes last, when input already holds all the control nodes.
  input->UpdateSettings();
}

}  // namespace vq::content
