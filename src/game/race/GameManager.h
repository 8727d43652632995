// Runs one race in the race scene: reads the stored race settings, has the scene dressed for them, lays
// and extends the road, counts the race clock and score, handles crash and revive (rewarded ad or gems),
// and at the end pays the reward, records the attempt and decides on an interstitial. The rules live in
// small units beside it (session/): the score, the revive flow, the attempt row and the dressing.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/config/GameTypes.h"
#include "game/race/session/AttemptRecorder.h"
#include "game/race/session/ReviveFlow.h"
#include "game/race/session/SceneDressing.h"
#include "game/race/world/SceneEnvConfig.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace vq {

class BikeControl;
class RoadSpawner;
class RoadManager;
class VehicleSpawner;
class RewardedAdObject;
class RaceModeHandler;
class RaceContext;
class RaceAnalytics;
class RaceSounds;
class RaceRecords;
class Light;
class AudioClip;
class AudioSource;

/// A multicast notification without arguments; each receiver adds and removes its own reaction.
class SingleReviveAction {
 public:
  void Add(const void* receiver, std::function<void()> reaction);
  void Remove(const void* receiver);
  void Invoke();
  size_t Count() const { return reactions_.size(); }

 private:
  std::vector<std::pair<const void*, std::function<void()>>> reactions_;
};

class GameManager : public Component {
 public:
  enum class RacingGameState { PREPARE = 1, PLAY = 2, FINISH = 3, OVER = 4, END = 5 };

  static constexpr int END_QUIT_EARLY = 0;
  static constexpr int END_CRASH = 1;
  static constexpr int END_FINISH = 2;

  static constexpr const char* STAT_BOOSTERS = AttemptRecorder::STAT_BOOSTERS;
  static constexpr const char* STAT_REVIVE_NUM = AttemptRecorder::STAT_REVIVE_NUM;
  static constexpr const char* STAT_REVIVE_AD = AttemptRecorder::STAT_REVIVE_AD;
  static constexpr const char* STAT_REVIVE_GEM = AttemptRecorder::STAT_REVIVE_GEM;
  static constexpr const char* STAT_REVIVE_CANT = AttemptRecorder::STAT_REVIVE_CANT;
  static constexpr const char* STAT_METERS = AttemptRecorder::STAT_METERS;
  static constexpr const char* STAT_INTER_AD = AttemptRecorder::STAT_INTER_AD;

  /// Interstitial codes of the session itself; the ad controller's pass through.
  static constexpr int INTER_NO_CONTROLLER = 8;
  static constexpr int INTER_SESSION_TOO_SHORT = 4;

  /// Ledger kinds used by the race.
  static constexpr int BOOKING_LEVEL_TRY = 51;
  static constexpr int BOOKING_REVIVE_SINGLE = ReviveFlow::BOOKING_REVIVE_SINGLE;

  static constexpr int FIRST_REVIVE_PRICE = ReviveFlow::FIRST_REVIVE_PRICE;
  static constexpr int MAX_REVIVE_PRICE = ReviveFlow::MAX_REVIVE_PRICE;

  /// Set in the scene.
  struct SceneRefs {
    std::vector<Ref<Light>> envLights;
    std::vector<SceneEnvConfig> sceneEnvConfigs;
    std::vector<WeatherEnvConfig> weatherEnvConfigs;
    Ref<GameObject> finishMenu;
    Ref<GameObject> revivePanel;
    Ref<GameObject> rankPanel;
    Ref<GameObject> gemPanel;
    Ref<GameObject> timeNode;
    Ref<GameObject> timeText;
    Ref<GameObject> healthImage;
    Ref<GameObject> spawnPoint;
    /// The finish line the distance and marathon modes put across the road.
    Prefab finishLineTemplate;
    std::shared_ptr<AudioClip> windSound;
    /// Whether the scene's sky, ambient and fog are set from the dressing records.
    bool applySkyToScene = true;
  };
  SceneRefs sceneRefs;

  // Race settings, read at set-up.
  RacingGameState state = RacingGameState::PLAY;
  SinglePlayMode mode = SinglePlayMode::ENDLESS;
  WayDireMode wayDireMode = WayDireMode::ONE;
  PlaySceneType sceneType = PlaySceneType::Forest;
  WeatherMode weatherMode = WeatherMode::NOON;
  int levelCode = 0;

  float totalScore = 0;
  float deltaTime = 0;  // the race clock, seconds; advances only in PLAY

  // The reward and its parts, filled by the mode handler at the end.
  int coinReward = 0;
  int coinRewardDistance = 0;
  int coinRewardHighSpeed = 0;
  int coinRewardNearMiss = 0;
  int coinRewardWrongWay = 0;
  int expAdd = 0;

  SingleReviveAction DoRevive;

  /// The bike, found when the race starts.
  Ref<BikeControl> bikeCtlr;

  /// The race's scene parts and services (null when the manager runs outside a race scene).
  RaceContext* race() const { return race_.get(); }
  RoadSpawner* roadSpawner() const;
  RoadManager* roadManager() const;
  VehicleSpawner* vehicleSpawner() const;
  /// The revive counts and price, the attempt row and session length, the dressing records in use.
  const ReviveFlow& revive() const { return revive_; }
  const AttemptRecorder& attempt() const { return attempt_; }
  const SceneDressing& dressing() const { return dressing_; }
  /// The road segment laid last (the game's newRoad).
  GameObject* newRoadSegment() const { return newRoad.get(); }

  bool IsPlaying() const { return state == RacingGameState::PLAY; }
  SinglePlayMode Mode() const { return mode; }
  float DeltaTime() const { return deltaTime; }

  void AddScore(float Score);
  void GameOver();
  void ShowRevivePanel();
  void HideRevivePanel();
  int getRevivePrice() const { return revive_.Price(); }
  void PressReviveButton();
  void PressReviveButtonGem();
  void PressGiveupButton();
  void _doRevive();
  void Finish();
  /// Ends the race once: a second end (a give-up racing a finish, a pause-menu exit) does nothing.
  void GameEnd(int star);
  bool Ended() const { return gameEnded_; }
  /// Pays the reward, shows the result and records the attempt; the mode handler calls it once it has
  /// filled the reward. The game calls this __GameEnd.
  void FinishGameEnd(int star, int finishTime);
  void RestartEarly();
  std::map<std::string, std::string> GenStatistic();
  /// The interstitial decision's result code. The game calls this _TryShowInterstitial.
  int TryInterstitial(bool onlyCheck, float minSessionLen);
  int CheckInterstitial(float minSessionLen) { return TryInterstitial(true, minSessionLen); }
  int TryShowInterstitial(float minSessionLen) { return TryInterstitial(false, minSessionLen); }
  Routine TryShowInterstitialAfter(float delay, float minSessionLen);
  void ShowRank();
  void ShowGemPanel();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ExtendRoad();
  void HandleRewardedAdWatchComplete();
  void HandleRewardedAdClosed();
  Routine ReviveAfterAdClosed();
  void WriteAttemptResult(int star, int finishTime);
  void MeasureSession();
  std::vector<RaceModeHandler*> ModeHandlers() const;
  std::string ModeName() const { return EnumName(mode); }
  ReviveFlow::Services Services() const;
  RaceAnalytics* analytics() const;
  RaceSounds* sounds() const;
  RaceRecords* records() const;

  Ref<RaceContext> race_;
  ReviveFlow revive_;
  AttemptRecorder attempt_;
  SceneDressing dressing_;
  Ref<GameObject> newRoad;
  Ref<AudioSource> audioSourceWind;  // on this object
  bool gameEnded_ = false;
  /// True (and logged) when the race has ended, so a late crash, revive or finish changes nothing.
  bool IgnoredAfterEnd(const char* what) const;
};

}  // namespace vq
