// The two race-choice screens of the home scene: race mode with traffic direction, then scenery with
// weather and the start button, and the loading overlay with its bar.
#pragma once

namespace vq {
class Button;
class GameObject;
class SingleModeSelect;
class SingleSceneSelect;
class Transform;
}  // namespace vq

namespace vq::content {

struct ChoiceScreens {
  SingleModeSelect* modeSelect = nullptr;
  SingleSceneSelect* sceneSelect = nullptr;
  Button* modeBack = nullptr;
  Button* next = nullptr;
  Button* sceneBack = nullptr;
  Button* start = nullptr;
};

/// Both screens under parent, hidden; the mode screen's NEXT opens the scenery screen and the scenery
/// screen's back button returns to it.
ChoiceScreens BuildChoiceScreens(Transform* parent);

}  // namespace vq::content
