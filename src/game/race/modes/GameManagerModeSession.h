// The mode handlers' view of the running race scene, through the scene's race context: the session
// manager (GameManager), the bike, the rider controller and the HUD's timer. Until the rider is known
// the bike's own figures stand in.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/race/GameManager.h"
#include "game/race/modes/ModeSession.h"
#include "platform/core/Object.h"

namespace vq {

class GameSingleMode;
class PlayerController;
class RaceContext;

class GameManagerModeSession : public ModeSession {
 public:
  GameManagerModeSession(GameSingleMode* owner, RaceContext& race);
  /// The session of a handler in a race scene; null while the scene has no session manager.
  static std::unique_ptr<ModeSession> Make(GameSingleMode* owner, RaceContext& race);

  int Mode() const override;
  int WayDireMode() const override;
  bool IsPlaying() const override;
  void EnterFinish() override;
  float TotalScore() const override;
  void SetTotalScore(float s) override;
  void SetReward(const RaceReward& r) override;
  void GameOver() override;
  void GameEnd(int star) override;
  void FinishGameEnd(int star, int finishTimeMs) override;
  void DoReviveBike() override;
  void AddReviveReaction(GameSingleMode* h, std::function<void()> f) override;
  void RemoveReviveReaction(GameSingleMode* h) override;
  void SubscribeGameOver(GameSingleMode* h, std::function<void()> f) override;
  void UnsubscribeGameOver(GameSingleMode* h) override;
  void SetTrafficSpawnerActive(bool active) override;
  void DisableBikeControl() override;
  void FreezeRiderAndTraffic() override;
  float SpawnPointZ() const override;
  void CreateFinishLine(float z) override;
  void SetTimerVisible(bool visible) override;
  void SetTimerText(const std::string& text) override;
  void SetTimerColor(Color c) override;
  void SetLowSpeedWarning(bool shown) override;
  void SetLowSpeedTarget(float kmh) override;
  void UseFreeModeHud() override;
  void PostAchieve(int type, int64_t value) override;
  float BikeSpeed() const override;
  float BikeTopSpeed() const override;
  float RiderDistance() const override;
  bool RiderWrongWay() const override;
  RaceTally Tally() const override;
  void AddWrongWaySeconds(float s) override;

  const std::string& timerText() const { return timerText_; }
  float wrongWayTotal() const { return wrongWayTotal_; }

 private:
  GameManager* gm() const { return manager_.get(); }
  BikeControl* bike() const;
  PlayerController* rider() const;

  GameSingleMode* owner_;
  Ref<RaceContext> race_;
  Ref<GameManager> manager_;
  std::string timerText_;
  float wrongWayTotal_ = 0;
};

}  // namespace vq
