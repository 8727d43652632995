// The race's services on the game's own systems: the ad controller, the sound controller, the dialog
// host, the analytics reporter and the report uploader while they run, the attempt table and the player
// record, the graphics quality owner and the offer panels' services.
#include "game/ads/AdController.h"
#include "game/data/DataLevelsTry.h"
#include "game/data/DataPlayer.h"
#include "game/foundation/EventController.h"
#include "game/online/BookingController.h"
#include "game/race/RaceContext.h"
#include "game/race/RaceServices.h"
#include "game/ui/SettingController.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "platform/render/QualitySettings.h"

namespace vq {
namespace {

// Translates the race's plain integers into the enums of the attempt table and the player record.
// The casts check no range, so callers must pass numbers that belong to the enum.
class StoreRecords : public RaceRecords {
 public:
  // The returned id is what UpdateResult takes later to complete the same row, so it has to be
  // kept for the length of the race.
  int64_t Insert(int level, int wayDire, int sceneType, int weather, int bike) override {
    return DataLevelsTry::getInstance()->Insert(level, static_cast<WayDireMode>(wayDire),
                                                static_cast<PlaySceneType>(sceneType),
                                                static_cast<WeatherMode>(weather), bike);
  }
  void UpdateResult(int64_t id, int pass, int score, int duration, int gem, int coin,
                    const std::map<std::string, std::string>& stat, const std::string& note,
                    const std::string& replay) override {
    DataLevelsTry::getInstance()->UpdateResult(id, pass, score, duration, gem, coin, stat, note, replay);
  }
  // The amount is passed on as it is, zero included: a race that ends without a mode handler books
  // its coinReward of 0 here, under kind 51.
  void AddCoin(int amount, int eventType, const std::string& note) override {
    DataPlayer::getInstance()->AddCoin(amount, static_cast<BookingEventType>(eventType), note);
  }
  void AddExp(int amount, const std::string& note) override { DataPlayer::getInstance()->AddExp(amount, note); }
  // Returns true only when the player record reports the payment as made, so goods must be handed
  // out on true alone. An amount of 0 returns false without reaching the record.
  bool SubGem(int amount, int eventType, const std::string& note) override {
    // A price of nothing or less is never a payment.
    if (amount <= 0) return false;
    return DataPlayer::getInstance()->SubGem(amount, static_cast<BookingEventType>(eventType), note);
  }
  std::string BoostersText(const std::map<int, int>& boosters) override {
    return DataLevelsTry::boosterToStr(boosters);
  }
};

// Forwards each call to the running ad controller without testing the instance. That rests on the
// condition given in UseGameServices, so fetch the service from the context for each use and test
// it for null instead of keeping the pointer.
class ControllerAds : public RaceAdService {
 public:
  RewardedAdObject* getRewardedAd() override { return AdController::instance->getRewardedAd(); }
  bool isRewardedAdLoaded() override { return AdController::instance->isRewardedAdLoaded(); }
  bool ShowRewardedAd() override { return AdController::instance->ShowRewardedAd(); }
  void RequestRewardedAd() override { AdController::instance->RequestRewardedAd(); }
  // The controller's code is returned unchanged. GameManager::TryInterstitial puts its own 4 and 8
  // in front of this call, when the session is too short or no service runs.
  int TryShowInterstitial(bool onlyCheck) override { return AdController::instance->TryShowInterstitial(onlyCheck); }
  void ShowBanner() override { AdController::instance->ShowBanner(); }
  void HideBanner() override { AdController::instance->HideBanner(); }
};

// Like the ad service, this one may be used only while its controller exists; GameManager tests
// analytics() before each report.
class ControllerAnalytics : public RaceAnalytics {
 public:
  void levelStart(int levelCode) override { EventController::instance->levelStart(levelCode); }
  void levelEnd(int levelCode) override { EventController::instance->levelEnd(levelCode); }
  void adInterLevelEnd(int levelCode, int res) override { EventController::instance->adInterLevelEnd(levelCode, res); }
  void openRank(const std::string& from) override { EventController::instance->openRank(from); }
  void rewardAdTouch(const std::string& name) override { EventController::instance->rewardAdTouch(name); }
  void rewardAdCantWatch(const std::string& name) override { EventController::instance->rewardAdCantWatch(name); }
  void rewardAdComplete(const std::string& name) override { EventController::instance->rewardAdComplete(name); }
};

class ControllerSounds : public RaceSounds {
 public:
  void PlayBgMusicWithName(const std::string& name) override { SoundController::instance->PlayBgMusicWithName(name); }
  void playButton() override { SoundController::instance->playButton(); }
  void playGameOver() override { SoundController::instance->playGameOver(); }
};

// GameManager hands this to the attempt recorder together with the finished result, or hands over
// null when no booking controller runs.
class UploaderReports : public RaceReportUploader {
 public:
  void TryReportLevel() override { BookingController::instance->TryReportLevel(); }
};

class ControllerDialogs : public RaceDialogs {
 public:
  void ShowMessage(const std::string& text, float autoCloseSeconds) override {
    // The cast drops the fraction, so 2.9 seconds becomes 2 and 0.5 becomes 0.
    UIController::instance->ShowMsgDialog(text, static_cast<int>(autoCloseSeconds));
  }
};

// Reads the same level that RaceContext::QualityLevel falls back to, so installing it changes
// nothing about the number; what it adds is applying the scene settings for a single race.
class ControllerQuality : public RaceQuality {
 public:
  int GetQualityLevel() override { return QualitySettings::GetQualityLevel(); }
  void ApplySceneSettings() override { SettingController::UpdateQualityByScene(SceneType::SINGLE); }
};

}  // namespace

// Each slot takes ownership of its adapter. The conditions capture nothing and read the static
// instance whenever they are asked, so a controller that starts later is picked up without calling
// this again.
void UseGameServices(RaceContext& ctx) {
  // The controllers outlive the scene but may come and go (tests); each call asks whether one runs.
  ctx.ads.Own(std::make_unique<ControllerAds>(), [] { return AdController::instance != nullptr; });
  ctx.analytics.Own(std::make_unique<ControllerAnalytics>(), [] { return EventController::instance != nullptr; });
  ctx.sounds.Own(std::make_unique<ControllerSounds>(), [] { return SoundController::instance != nullptr; });
  ctx.dialogs.Own(std::make_unique<ControllerDialogs>(), [] { return UIController::instance != nullptr; });
  ctx.reports.Own(std::make_unique<UploaderReports>(), [] { return BookingController::instance != nullptr; });
  // Another overload, which fills the services of the gem offer; it is not a recursive call.
  UseGameServices(ctx.offers);
  // Records and quality carry no condition because they do not depend on a running controller: the
  // stores are reached through getInstance() and the quality level through static calls.
  ctx.records.Own(std::make_unique<StoreRecords>());
  ctx.quality.Own(std::make_unique<ControllerQuality>());
}

}  // namespace vq
