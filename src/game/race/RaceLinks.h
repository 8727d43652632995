// What the race session asks of systems that live outside the race scene: the ad controller, the
// analytics reporter, the report uploader, the sound and dialog hosts and the graphics quality owner.
// Each of them plugs itself in here when it comes into being and unplugs when it goes; an empty slot
// means the system is not running, and the race goes on without it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vq {

class GameObject;

/// A rewarded ad as the ad controller hands it out. Handlers run on the main thread.
class RewardedAdObject {
 public:
  virtual ~RewardedAdObject() = default;
  virtual bool IsLoaded() const = 0;
  virtual void addRewardedAdOnUserEarnedReward(std::function<void()> handler) = 0;
  virtual void addRewardedAdOnAdClosed(std::function<void()> handler) = 0;
};

/// The ad controller's operations a race uses.
class RaceAdService {
 public:
  virtual ~RaceAdService() = default;
  virtual RewardedAdObject* getRewardedAd() = 0;
  virtual bool isRewardedAdLoaded() = 0;
  virtual bool ShowRewardedAd() = 0;
  virtual void RequestRewardedAd() = 0;
  /// 1 shown (or would be), 2 none loaded, 3 too soon.
  virtual int TryShowInterstitial(bool onlyCheck) = 0;
};

/// The analytics events a race sends.
class RaceAnalytics {
 public:
  virtual ~RaceAnalytics() = default;
  virtual void levelStart(int levelCode) = 0;
  virtual void levelEnd(int levelCode) = 0;
  virtual void adInterLevelEnd(int levelCode, int res) = 0;
  virtual void openRank(const std::string& from) = 0;
  virtual void rewardAdTouch(const std::string& name) = 0;
  virtual void rewardAdCantWatch(const std::string& name) = 0;
  virtual void rewardAdComplete(const std::string& name) = 0;
};

/// Sends the attempt rows that wait for upload.
class RaceReportUploader {
 public:
  virtual ~RaceReportUploader() = default;
  /// Whether a report was started.
  virtual bool TryReportLevel() = 0;
};

/// Music and interface sounds.
class RaceSounds {
 public:
  virtual ~RaceSounds() = default;
  virtual void PlayBgMusicWithName(const std::string& name) = 0;
  virtual void playButton() = 0;
  virtual void playGameOver() = 0;
};

/// Message dialogs.
class RaceDialogs {
 public:
  virtual ~RaceDialogs() = default;
  /// Shows text; closes itself after autoCloseSeconds (0: stays until closed).
  virtual void ShowMessage(const std::string& text, float autoCloseSeconds) = 0;
};

/// The attempt store and the player record, as the race uses them.
class RaceRecords {
 public:
  virtual ~RaceRecords() = default;
  /// The new attempt row's id; 0 or below when no row was written.
  virtual int64_t Insert(int level, int wayDire, int sceneType, int weather, int bike) = 0;
  virtual void UpdateResult(int64_t id, int pass, int score, int duration, int gem, int coin,
                            const std::map<std::string, std::string>& stat, const std::string& note,
                            const std::string& replay) = 0;
  virtual void AddCoin(int amount, int eventType, const std::string& note) = 0;
  virtual void AddExp(int amount, const std::string& note) = 0;
  /// True when the gems were taken.
  virtual bool SubGem(int amount, int eventType, const std::string& note) = 0;
  /// The boosters map in the attempt store's text form.
  virtual std::string BoostersText(const std::map<int, int>& boosters) = 0;
};

/// The process-wide slots. Observing pointers; the owner clears its slot before it goes.
struct RaceLinks {
  static inline RaceAdService* ads = nullptr;
  static inline RaceAnalytics* analytics = nullptr;
  static inline RaceReportUploader* reports = nullptr;
  static inline RaceSounds* sounds = nullptr;
  static inline RaceDialogs* dialogs = nullptr;
  /// Replaces the game's own stores (tests).
  static inline RaceRecords* records = nullptr;
  /// The plugged records, else the game's attempt table and player record.
  static RaceRecords* Records();
  /// The plugged sounds, else the game's sound controller while one runs (null when none does).
  static RaceSounds* Sounds();
  /// The plugged dialogs, else the game's dialog host while one runs (null when none does).
  static RaceDialogs* Dialogs();
  /// The graphics quality owner's level (0..5); the renderer's level when no owner is running.
  static inline std::function<int()> qualityLevel;
  static int GetQualityLevel();
};

/// The race's panels, implemented by the panel components set in the scene.
class RevivePanelView {
 public:
  virtual ~RevivePanelView() = default;
  virtual void SetMoney(int num) = 0;
};

class ResultPanelView {
 public:
  virtual ~ResultPanelView() = default;
  /// player: the bike's object, which carries the rider controller.
  virtual void Show(GameObject* player) = 0;
};

/// The race-mode handler as the session drives it: three calls. The handler for another mode than the
/// race's removes itself in InitController.
class RaceModeHandler {
 public:
  virtual ~RaceModeHandler() = default;
  virtual void InitController() = 0;
  virtual void InitBike() = 0;
  /// Fills the reward fields, then calls GameManager::__GameEnd.
  virtual void _GameEnd(int star) = 0;
  /// False once the handler has removed itself.
  virtual bool Kept() const = 0;
};

class RankPanelView {
 public:
  virtual ~RankPanelView() = default;
  virtual void InitLevel(int level) = 0;
};

}  // namespace vq
