// The race screen laid out by code: the HUD (speed, gear and tachometer, nitro, score, distance or goal,
// timer, combo, wrong way, near-miss labels), the on-screen controls of each steering and throttle
// mode, the pause button, and the revive, pause and result panels.
#pragma once

#include "platform/core/Object.h"

namespace vq {
class Canvas;
class GameObject;
class Text;
class Button;
class Slider;
class Toggle;
class GameUI;
class DynamicScoreDisplayer;
class RevivePanelSingle;
class PauseMenu;
class GameOverPanel;
class InputSystem;
class CoinNode;
class GemNode;
class ExpBar;
}  // namespace vq

namespace vq::content {

struct RaceHud {
  Canvas* canvas = nullptr;
  GameUI* gameUI = nullptr;
  DynamicScoreDisplayer* scores = nullptr;
  GameObject* scoreNode = nullptr;
  GameObject* timeNode = nullptr;
  GameObject* timeText = nullptr;
  GameObject* lowSpeedNode = nullptr;
  Text* lowSpeedTarget = nullptr;  // the speed the time mode asks for, beside "SPEED UP!"
  Button* pauseButton = nullptr;
  Button* nitroButton = nullptr;

  // On-screen controls, one group per steering and throttle mode.
  GameObject* controlsParent = nullptr;
  GameObject* steerButtons = nullptr;
  GameObject* steeringWheel = nullptr;
  GameObject* leftBrake = nullptr;
  GameObject* rightThrottle = nullptr;
  GameObject* rightBrake = nullptr;
  GameObject* rightBoth = nullptr;

  GameObject* revivePanel = nullptr;
  RevivePanelSingle* revive = nullptr;
  Button* reviveAdButton = nullptr;
  Button* reviveGemButton = nullptr;
  Button* giveUpButton = nullptr;

  GameObject* pauseRoot = nullptr;
  PauseMenu* pause = nullptr;
  Button* resumeButton = nullptr;
  Button* exitButton = nullptr;
  Button* restartButton = nullptr;  // left to the race scene: records the attempt as left early and reloads
  Slider* steerSlider = nullptr;
  Text* steerValueText = nullptr;
  Toggle* keyboardToggle = nullptr;

  GameObject* finishMenu = nullptr;
  GameOverPanel* result = nullptr;
  Button* garageButton = nullptr;
  Button* againButton = nullptr;
  Button* doubleButton = nullptr;
  /// The result labels, named as the panel's fields.
  Text *totalScore = nullptr, *totalDistance = nullptr, *totalNearMiss = nullptr, *totalOverspeed = nullptr,
       *totalOppositeDirection = nullptr, *totalDistanceMoney = nullptr, *totalNearMissMoney = nullptr,
       *totalOverspeedMoney = nullptr, *totalOppositeDirectionMoney = nullptr, *totalMoney = nullptr, *expAdd = nullptr;
  /// The near-miss line shows how many (in totalNearMiss's row) and the points they made.
  Text *nearMissCount = nullptr, *nearMissPoints = nullptr;
  CoinNode* coins = nullptr;
  GemNode* gems = nullptr;
  ExpBar* expBar = nullptr;
};

/// Builds the race screen in the active scene. The panels start hidden.
RaceHud BuildRaceHud();
/// Connects the on-screen controls to the input system and hands it its control groups.
void ConnectControls(RaceHud& hud, InputSystem* input);
/// Writes the result panel's labels (the panel's own writer) and starts the slide-in and count-up.
void WireResultLabels(RaceHud& hud);

}  // namespace vq::content
