// What the race asks of systems that live outside the race scene: the ad controller, the analytics
// reporter, the report uploader, the sound and dialog hosts, the attempt store and player record, and
// the graphics quality owner. The race reaches each through its scene's context (RaceContext), which
// the scene builder fills with the game's own (UseGameServices) and a test with fakes.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/common/RewardedAdObject.h"

namespace vq {

class RaceContext;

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
  /// The banner, shown while the race is paused.
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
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
  virtual void TryReportLevel() = 0;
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

/// The graphics quality level (0..5) and the owner's settings of a scene kind.
class RaceQuality {
 public:
  virtual ~RaceQuality() = default;
  virtual int GetQualityLevel() = 0;
  /// The owner applies its settings for the race scene (SceneType SINGLE).
  virtual void ApplySceneSettings() = 0;
};

/// Fills ctx with the game's own services: the ad controller, sound and dialog hosts and the analytics
/// reporter while they run, the attempt table and player record, and the graphics quality owner. The
/// report uploader stays empty until its owner exists.
void UseGameServices(RaceContext& ctx);

}  // namespace vq
