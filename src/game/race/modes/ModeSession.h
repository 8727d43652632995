// What a mode handler needs from the race it runs in: the race session manager's state, clock, score and
// reward fields, its timer display, the bike and rider figures, and the scene actions of a finish.
// The race scene gives each handler one of these; tests give a scripted one.
#pragma once
#include <functional>
#include <string>

#include "game/race/modes/ModeRules.h"
#include "platform/math/Color.h"

namespace vq {

class GameSingleMode;

class ModeSession {
 public:
  virtual ~ModeSession() = default;

  // Race settings and state.
  virtual int Mode() const = 0;
  virtual int WayDireMode() const = 0;
  virtual bool IsPlaying() const = 0;
  /// Enters FINISH: the goal is met, score and clock stop.
  virtual void EnterFinish() = 0;
  virtual float TotalScore() const = 0;
  virtual void SetTotalScore(float s) = 0;
  virtual void SetReward(const RaceReward& r) = 0;

  // Calls into the session manager.
  virtual void GameOver() = 0;
  virtual void GameEnd(int star) = 0;
  virtual void FinishGameEnd(int star, int finishTimeMs) = 0;  // the manager's FinishGameEnd (the game's __GameEnd)
  virtual void DoReviveBike() = 0;                            // the manager's _doRevive
  /// The manager's DoRevive notification: the handler's reaction is added when it starts.
  virtual void AddReviveReaction(GameSingleMode* h, std::function<void()> f) = 0;
  virtual void RemoveReviveReaction(GameSingleMode* h) = 0;
  /// The rider's game-over notification, while the handler is active.
  virtual void SubscribeGameOver(GameSingleMode* h, std::function<void()> f) = 0;
  virtual void UnsubscribeGameOver(GameSingleMode* h) = 0;

  // Scene pieces.
  virtual void SetTrafficSpawnerActive(bool active) = 0;
  /// Turns the bike's driving component off.
  virtual void DisableBikeControl() = 0;
  /// Makes the rider's body and every traffic car kinematic.
  virtual void FreezeRiderAndTraffic() = 0;
  virtual float SpawnPointZ() const = 0;
  virtual void CreateFinishLine(float z) = 0;
  virtual void SetTimerVisible(bool visible) = 0;
  virtual void SetTimerText(const std::string& text) = 0;
  virtual void SetTimerColor(Color c) = 0;
  virtual void SetLowSpeedWarning(bool shown) = 0;
  /// The speed (km/h) the warning asks for, shown beside it.
  virtual void SetLowSpeedTarget(float kmh) = 0;
  /// The free mode's HUD: hides the score and puts the distance where the score was.
  virtual void UseFreeModeHud() = 0;
  virtual void PostAchieve(int type, int64_t value) = 0;

  // Bike and rider.
  virtual float BikeSpeed() const = 0;       // km/h
  virtual float BikeTopSpeed() const = 0;    // km/h
  virtual float RiderDistance() const = 0;   // metres, the rider controller's distance
  virtual bool RiderWrongWay() const = 0;
  /// The reward figures: travelled distance, near-miss points, high-speed and wrong-way seconds.
  virtual RaceTally Tally() const = 0;
  /// Adds to the rider's wrong-way total (opposideDirectionTotal).
  virtual void AddWrongWaySeconds(float s) = 0;
};

}  // namespace vq
