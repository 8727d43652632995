// The one owner of the advertising SDK: keeps a banner, an interstitial and a rewarded ad loaded, reloads
// each after use, retries failed loads after 10, 20 and then 30 s, and caps how often interstitials show.
// Game code reaches ads only through this controller and the rewarded ad object it hands out.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/race/RaceServices.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/services/AdsSdk.h"

#ifndef VQ_AD_APP_ID
#define VQ_AD_APP_ID "velquora-standin-app"
#endif
#ifndef VQ_AD_UNIT_BANNER
#define VQ_AD_UNIT_BANNER "velquora-standin-banner"
#endif
#ifndef VQ_AD_UNIT_INTERSTITIAL
#define VQ_AD_UNIT_INTERSTITIAL "velquora-standin-interstitial"
#endif
#ifndef VQ_AD_UNIT_REWARDED
#define VQ_AD_UNIT_REWARDED "velquora-standin-rewarded"
#endif

namespace vq {

/// The two analytics events the controller sends; plugged in by the analytics owner.
class AdAnalytics {
 public:
  virtual ~AdAnalytics() = default;
  virtual void adFailToLoad(const std::string& kind, int cnt) = 0;
  virtual void bannerAd(const std::string& result) = 0;
};

/// A rewarded ad as the controller hands it out: callers subscribe to its reward-earned and closed
/// notifications, which run after the controller's own reactions.
class GameRewardedAd : public RewardedAdObject {
 public:
  explicit GameRewardedAd(const std::string& unitId) : ad(std::make_unique<RewardedAd>(unitId)) {}
  bool IsLoaded() const override { return ad && ad->IsLoaded(); }
  void addRewardedAdOnUserEarnedReward(std::function<void()> handler) override;
  void addRewardedAdOnAdClosed(std::function<void()> handler) override;
  /// Wires the SDK ad's notifications to the subscribers (after whatever was wired before).
  void ForwardToSubscribers();

  std::unique_ptr<RewardedAd> ad;

 private:
  AdEvent<> earned_, closed_;
};

class AdController : public Component, public RaceAdService {
 public:
  static AdController* instance;
  /// Where the two ad events go (null: nowhere); set by the analytics owner.
  AdAnalytics* analytics = nullptr;

  std::unique_ptr<BannerView> bannerView;
  bool _isBannerViewLoaded = false;
  std::unique_ptr<InterstitialAd> normalInterstitial;
  GameRewardedAd* rewardedAd = nullptr;
  bool _isRewardedAdRequesting = false;
  int bannerFailLoadNum = 0;
  int interstitialFailLoadNum = 0;
  int rewardedAdFailLoadNum = 0;
  /// Real seconds since start-up.
  double lastInterstitialTime = 0;
  double lastRewardedShowTime = 0;
  int interstitialInterval = 180;
  int rewardedInterval = 210;
  int _cntMs = 0;
  int _lastCheckMs = 0;
  int _toRequestRewardedAdTime = 0;

  std::string androidAppId = VQ_AD_APP_ID;
  std::string androidBanner = VQ_AD_UNIT_BANNER;
  std::string androidInterstitial = VQ_AD_UNIT_INTERSTITIAL;
  std::string androidRewardAd = VQ_AD_UNIT_REWARDED;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  RewardedAdObject* getRewardedAd() override { return rewardedAd; }
  bool isRewardedAdLoaded() override { return rewardedAd && rewardedAd->IsLoaded(); }
  bool ShowRewardedAd() override;
  void RequestRewardedAd() override;
  int TryShowInterstitial(bool onlyCheck) override;
  void ShowBanner() override;
  void HideBanner() override;

  void RequestBanner();
  void RequestInterstitial();
  /// The delay after the n-th failure of a kind: 10, 20, then 30 s.
  static int RetryDelaySeconds(int failures);

 private:
  static AdRequest CreateAdRequest();
  static double Now();
  Routine RequestLater(bool banner, int seconds);
  void HandleBannerFailedToLoad(const std::string& message);
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdClosed();

  // Rewarded ads already used: kept until the controller goes, so an ad object's address is never
  // handed out again while a caller still compares against the one it subscribed to.
  std::vector<std::unique_ptr<GameRewardedAd>> usedRewarded_;
  std::unique_ptr<GameRewardedAd> currentRewarded_;
  double msCarry_ = 0;
};

}  // namespace vq
