// What the autopilot reaches in a race: what a player sees (bike, lanes, traffic), the controls a player
// touches (the input system's on-screen controls, the revive panel's buttons, the pause menu), and the
// figures of the end-of-race summary.
#pragma once
#include <string>

#include "game/race/autopilot/AutopilotBrain.h"

namespace vq {

struct AutopilotSummary {
  std::string mode;
  float distance = 0;
  float score = 0;
  int coins = 0, exp = 0;
  int nearMisses = 0;      // how many near misses
  int nearMissPoints = 0;  // the points they scored
  int crashes = 0, revives = 0;
  int pass = -1;
};

class AutopilotRace {
 public:
  enum class Phase { Riding, Crashed, Finishing, Ended };
  virtual ~AutopilotRace() = default;

  virtual bool Ready() const = 0;
  virtual Phase phase() const = 0;
  /// The race clock, seconds of game time in play.
  virtual float RaceSeconds() const = 0;
  /// What the autopilot sees this frame, written into `out` (kept by the caller, so its lists keep their room).
  virtual void View(AutopilotView& out) const = 0;

  // The input system's on-screen controls.
  virtual void Steer(float value) = 0;
  virtual void SteerUp() = 0;
  virtual void Throttle(bool on) = 0;
  virtual void Brake(bool on) = 0;
  virtual void Wheelie(bool on) = 0;

  // The revive panel's buttons and the pause menu.
  virtual void PressReviveButton() = 0;
  virtual void PressReviveButtonGem() = 0;
  virtual void PressGiveupButton() = 0;
  /// Opens the pause menu and takes its exit.
  virtual void PauseAndExit() = 0;

  virtual AutopilotSummary Summary() const = 0;
  /// The race is over and its result shown: a headless run may stop.
  virtual void Leave() = 0;
};

}  // namespace vq
