// The home screen's controls over the showroom: the player's profile chip and level, coins and gems
// along the top, the settings and update buttons, panel buttons down the left, the big play button and
// the garage button; and the editing view's nodes (bike list, upgrade rows, buy button, done button).
#pragma once

namespace vq {
class Button;
class Canvas;
class GameObject;
class Text;
class Transform;
}  // namespace vq

namespace vq::content {

struct HomeScreen {
  Canvas* canvas = nullptr;
  /// The showroom view's controls.
  GameObject* mainView = nullptr;
  /// Screens and panels open above the main view, later ones on top.
  Transform* panelLayer = nullptr;

  Button* profile = nullptr;
  Button* settings = nullptr;
  Button* coinPlus = nullptr;
  Button* gemPlus = nullptr;
  Button* loginReward = nullptr;
  Button* rank = nullptr;
  Button* achieve = nullptr;
  Button* garage = nullptr;
  Button* play = nullptr;
  Button* update = nullptr;
  // The editing view.
  Button* endEdit = nullptr;
  Button* buyDress = nullptr;
  GameObject* carsNode = nullptr;
  GameObject* upgradesNode = nullptr;

  Text* bikeName = nullptr;
  Text* fpsText = nullptr;
};

HomeScreen BuildHomeScreen();

}  // namespace vq::content
