// The one place that sends the game's custom analytics events: each operation builds the event's
// parameter map (texts as texts, counts as integers) and hands it to the analytics service, which keeps
// and uploads it; the backend gets the kept events in batches once the player has an account.
// Long-lived: survives scene loads, a later copy removes itself.
#pragma once
#include <memory>
#include <string>

#include "game/ads/AdController.h"
#include "platform/core/Component.h"

namespace vq {

class BackendAnalyticsUploader;

class EventController : public Component, public AdAnalytics {
 public:
  static EventController* instance;

  /// The name a level code goes by in the level events: 9901 "arcade", 9902 "time", 9903 "distance",
  /// 9904 "peri", 9905 "dunk", 9906 "3ptr"; any other code "".
  static std::string levelCodeToName(int levelCode);

  /// type "login" or "queryuser".
  void loginFail(const std::string& type);
  void levelStart(int levelCode);
  void levelEnd(int levelCode);
  /// res: the ad controller's interstitial code.
  void adInterLevelEnd(int level, int res);
  void openRank(const std::string& from);
  /// name "banner", "interstitial" or "reward"; cnt the failures so far.
  void adFailToLoad(const std::string& name, int cnt) override;
  /// name "show", "cant" or "err".
  void bannerAd(const std::string& name) override;
  void rewardAdTouch(const std::string& name);
  void rewardAdCantWatch(const std::string& name);
  void rewardAdComplete(const std::string& name);
  void ReturnViaNoti(const std::string& title);
  /// name "force", "show", "goto" or "close"; version the newest the backend announced.
  void updateRemind(const std::string& name, const std::string& version);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<BackendAnalyticsUploader> uploader_;
};

}  // namespace vq
