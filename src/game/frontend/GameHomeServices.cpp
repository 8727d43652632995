// The home scene's services on the game's own systems: the player record, the sound controller, the
// dialog host, the ad controller, the analytics reporter and the quality owner while they run, the
// platform, the stores and the offer panels' services.
#include "game/ads/AdController.h"
#include "game/data/DataPlayer.h"
#include "game/foundation/EventController.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/HomeServices.h"
#include "game/ui/SettingController.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "platform/core/Scene.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Application.h"
#include "platform/services/Prefs.h"

namespace vq {
namespace {

// Nothing is cached here: each call goes to the DataPlayer singleton, so a level or version that
// changed meanwhile is seen at the next read.
class StorePlayer : public HomePlayer {
 public:
  int playerLevel() const override { return DataPlayer::getInstance()->getLevel(); }
  std::string lastestVersion() const override { return DataPlayer::getInstance()->lastestVersion; }
  bool isForceUpdate() const override { return DataPlayer::getInstance()->isForceUpdate; }
  bool isLatestVersion() const override { return DataPlayer::getInstance()->isLatestVersion(); }
  int qualityRecommend() const override { return DataPlayer::getInstance()->getQualityRecommend(); }
  void setQualityRecommend(int level) override { DataPlayer::getInstance()->setQualityRecommend(level); }
};

// The playing and setting calls use the instance unchecked and rely on the condition given with
// this service in UseGameServices. The two volume reads are static and need no instance.
class ControllerSounds : public HomeSounds {
 public:
  void playButton() override { SoundController::instance->playButton(); }
  void PlayHomeBgMusic() override { SoundController::instance->PlayHomeBgMusic(); }
  float soundVolume() const override { return SoundController::getSoundVolume(); }
  float musicVolume() const override { return SoundController::getMusicVolume(); }
  void setSoundVolume(float vol) override { SoundController::instance->setSoundVolume(vol); }
  void setMusicVolume(float vol) override { SoundController::instance->setMusicVolume(vol); }
};

class ControllerDialogs : public HomeDialogs {
 public:
  void ShowMsgDialog(const std::string& msg, int countDown) override {
    UIController::instance->ShowMsgDialog(msg, countDown);
  }
  void ShowConfirmDialog(const std::string& title, const std::string& msg, std::function<void()> onConfirm) override {
    UIController::instance->ShowConfirmDialog(nullptr, title, msg, std::move(onConfirm));
  }
};

class ControllerAds : public HomeAds {
 public:
  void HideBanner() override { AdController::instance->HideBanner(); }
};

class ControllerAnalytics : public HomeAnalytics {
 public:
  void updateRemind(const std::string& name, const std::string& version) override {
    EventController::instance->updateRemind(name, version);
  }
};

// Given without a running condition, because it works with or without a SettingController: the
// level in force comes from the renderer, and StoreQualityLevel has its own way of storing when no
// controller exists.
class ControllerQuality : public HomeQuality {
 public:
  int engineQualityLevel() const override { return QualitySettings::GetQualityLevel(); }
  void SetEngineQualityLevel(int level) override {
    // The level is set before the scene's settings are applied, so the home scene has the last
    // word on values that both touch.
    QualitySettings::SetQualityLevel(level, true);
    SettingController::UpdateQualityByScene(SceneType::HOME);  // the home scene's light count stays
  }
  void StoreQualityLevel(int level) override {
    // A running controller is left the whole job. Without one, the level is written under the
    // controller's own key and set on the renderer here, so the choice is kept and takes effect at
    // once.
    if (SettingController* q = SettingController::instance) {
      q->SetQualityLevel(level);
      return;
    }
    Prefs::SetInt(SettingController::GRAPHIC_QUALITY_KEY, level);
    SetEngineQualityLevel(level);
  }
  void ApplySceneSettings() override { SettingController::UpdateQualityByScene(SceneType::HOME); }
};

// Passes straight to static engine functions, so it depends on no controller and is given without
// a condition.
class DesktopPlatform : public HomePlatform {
 public:
  bool OpenURL(const std::string& url) override { return Application::OpenURL(url); }
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) override {
    return SceneManager::LoadSceneAsync(name);
  }
  void LoadScene(const std::string& name) override { SceneManager::LoadScene(name); }
  void Quit() override { Application::Quit(); }
};

}  // namespace

// Gives ctx ownership of one adapter for each slot. The adapters that use a controller's instance
// unchecked must come with a condition testing that instance; a new adapter of that kind needs one
// too, or its calls would go through a null pointer while the controller is absent.
void UseGameServices(HomeContext& ctx) {
  // The controllers outlive the scene but may come and go (tests); each call asks whether one runs.
  ctx.player.Own(std::make_unique<StorePlayer>());
  ctx.sounds.Own(std::make_unique<ControllerSounds>(), [] { return SoundController::instance != nullptr; });
  ctx.dialogs.Own(std::make_unique<ControllerDialogs>(), [] { return UIController::instance != nullptr; });
  ctx.ads.Own(std::make_unique<ControllerAds>(), [] { return AdController::instance != nullptr; });
  ctx.analytics.Own(std::make_unique<ControllerAnalytics>(), [] { return EventController::instance != nullptr; });
  ctx.quality.Own(std::make_unique<ControllerQuality>());
  // Not a recursion: this is the overload for OfferServices, which fills the set nested in the
  // context that OffersOf hands to the panels.
  UseGameServices(ctx.offers);
  ctx.platform.Own(std::make_unique<DesktopPlatform>());
  ctx.garageStore.Own(std::make_unique<LiveGarageStore>());
}

}  // namespace vq
