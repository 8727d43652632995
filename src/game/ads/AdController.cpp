/*
 * Runs the advertising SDK for the game through one controller that outlives scene changes. Start
 * initialises the SDK, and its ready callback requests the banner, the interstitial and the
 * rewarded ad; from then on the SDK's events drive reloads and retries. Banner and interstitial
 * retries are coroutines on real time, whereas the rewarded retry is a deadline on a game-time
 * clock that Update advances. Callbacks hold a Ref to the controller and test it, since an event
 * may arrive after the controller is gone.
 */
#include "game/ads/AdController.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

AdController* AdController::instance = nullptr;

void GameRewardedAd::addRewardedAdOnUserEarnedReward(std::function<void()> handler) {
  Log::info("addRewardedAdOnUserEarnedReward");
  earned_ += [h = std::move(handler)] { h(); };
}

void GameRewardedAd::addRewardedAdOnAdClosed(std::function<void()> handler) {
  Log::info("addRewardedAdOnAdClosed");
  closed_ += [h = std::move(handler)] { h(); };
}

// Must be called after the controller has added its own handlers, so that those run first. By the
// time a subscriber hears of the close, the controller has already moved on to the next ad.
void GameRewardedAd::ForwardToSubscribers() {
  ad->OnUserEarnedReward() += [this] { earned_.Raise(); };
  ad->OnAdClosed() += [this] { closed_.Raise(); };
}

double AdController::Now() { return Time::realtimeAsDouble(); }

// Gives 10 for one failure, 20 for two and 30 from the third on; the inner max makes a count of 0
// behave like 1.
int AdController::RetryDelaySeconds(int failures) { return std::min(10 * std::max(failures, 1), 30); }

AdRequest AdController::CreateAdRequest() {
  return AdRequest::Builder().AddKeyword("game").TagForChildDirectedTreatment(false).AddExtra("color_bg", "9B30FF").Build();
}

void AdController::Awake() {
  // A second controller, for instance from a scene loaded again, removes itself and leaves the
  // first one's state alone.
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  // Starting both clocks now holds interstitials back after launch. The longer rewarded interval
  // decides, so with the default values none shows in the first 210 seconds.
  lastInterstitialTime = Now();
  lastRewardedShowTime = Now();
  instance = this;
  rewardedAdFailLoadNum = 0;
  DontDestroyOnLoad(gameObject());
}

void AdController::Start() {
  // A duplicate may still get this call before its destruction takes effect, and it must not
  // initialise the SDK a second time.
  if (instance != this) return;
  Log::info("AdController.Start");
  if (AdsSdk* sdk = AdsSdk::Get()) {
    // Loads wait for the SDK to be ready, as a real network requires.
    Ref<AdController> self(this);
    sdk->Initialize(androidAppId, [self] {
      AdController* c = self.get();
      if (!c) return;
      c->RequestBanner();
      c->RequestInterstitial();
      c->RequestRewardedAd();
    });
  }
}

void AdController::OnDestroy() {
  // Only the controller in charge clears the pointer; otherwise a duplicate being destroyed would
  // cut off the live one.
  if (instance != this) return;
  instance = nullptr;
}

void AdController::Update() {
  if (instance != this) return;
  // Game time only: the rewarded retry waits while the game is paused.
  msCarry_ += static_cast<double>(Time::deltaTime()) * 1000.0;
  // The fraction is carried to the next frame. At 16.67 ms a frame, the first adds 16 and keeps
  // 0.67, the second has 17.34 and adds 17; without the carry the clock would run slow.
  const int whole = static_cast<int>(msCarry_);
  msCarry_ -= whole;
  _cntMs += whole;
  // The deadline is looked at about once a second, so a retry can start up to roughly a second
  // late. A deadline of 0 means that no retry is pending.
  if (_cntMs > _lastCheckMs + 1000) {
    if (_toRequestRewardedAdTime > 0 && _cntMs >= _toRequestRewardedAdTime) RequestRewardedAd();
    _lastCheckMs = _cntMs;
  }
}

Routine AdController::RequestLater(bool banner, int seconds) {
  // Real seconds, so a paused game neither stalls nor hurries the retry.
  co_await WaitForSecondsRealtime(static_cast<float>(seconds));
  if (banner) RequestBanner();
  else RequestInterstitial();
}

// --- banner

void AdController::RequestBanner() {
  Log::info("AdController.RequestBanner");
  // Each request builds a new view, and the assignment destroys the previous one. After a failure
  // this happens in the delayed coroutine, not inside the failed view's own event.
  bannerView = std::make_unique<BannerView>(androidBanner, AdSize::Banner, AdPosition::Bottom);
  Ref<AdController> self(this);
  bannerView->OnAdLoaded() += [self] {
    if (!self) return;
    self->_isBannerViewLoaded = true;
    Log::info("HandleBannerLoaded event received.");
  };
  bannerView->OnAdFailedToLoad() += [self](const std::string& msg) {
    if (self) self->HandleBannerFailedToLoad(msg);
  };
  bannerView->OnAdOpening() += [] { Log::info("HandleBannerOpening event received"); };
  bannerView->OnAdClosed() += [] { Log::info("HandleBannerClosed event received"); };
  bannerView->OnAdLeavingApplication() += [] { Log::info("HandleBannerLeftApplication event received"); };
  bannerView->LoadAd(CreateAdRequest());
  // Loading alone must not put the banner on screen; that is left to ShowBanner.
  bannerView->Hide();
}

void AdController::HandleBannerFailedToLoad(const std::string& message) {
  Log::info("HandleBannerFailedToLoad event received with message: {}", message);
  ++bannerFailLoadNum;
  // Only the first failure is reported to analytics, while the counter goes on rising to lengthen
  // the delay.
  if (bannerFailLoadNum == 1 && analytics) analytics->adFailToLoad("banner", 1);
  const int n = RetryDelaySeconds(bannerFailLoadNum);
  Log::info("RequestBannerLater after {} seconds", n);
  StartCoroutine(RequestLater(true, n));
}

// Reports "err" when no banner was ever requested, "cant" when none has loaded yet and "show"
// otherwise. Show is called in the "cant" case too.
void AdController::ShowBanner() {
  if (!bannerView) {
    if (analytics) analytics->bannerAd("err");
    return;
  }
  bannerView->Show();
  if (analytics) analytics->bannerAd(_isBannerViewLoaded ? "show" : "cant");
}

void AdController::HideBanner() {
  if (bannerView) bannerView->Hide();
}

// --- interstitial

void AdController::RequestInterstitial() {
  Log::info("AdController.RequestInterstitial");
  auto ad = std::make_unique<InterstitialAd>(androidInterstitial);
  Ref<AdController> self(this);
  ad->OnAdLoaded() += [] { Log::info("HandleInterstitialLoaded event received"); };
  ad->OnAdFailedToLoad() += [self](const std::string& msg) {
    if (self) self->HandleInterstitialFailedToLoad(msg);
  };
  ad->OnAdOpening() += [] { Log::info("HandleInterstitialOpened event received"); };
  ad->OnAdClosed() += [self] {
    Log::info("HandleInterstitialClosed event received");
    // An interstitial is used up once closed, so the next one is requested right away.
    if (self) self->RequestInterstitial();
  };
  ad->OnAdLeavingApplication() += [] { Log::info("HandleInterstitialLeftApplication event received"); };
  ad->LoadAd(CreateAdRequest());
  normalInterstitial = std::move(ad);
}

void AdController::HandleInterstitialFailedToLoad(const std::string& message) {
  Log::info("HandleInterstitialFailedToLoad event received with message: {}", message);
  ++interstitialFailLoadNum;
  if (interstitialFailLoadNum == 1 && analytics) analytics->adFailToLoad("interstitial", 1);
  const int n = RetryDelaySeconds(interstitialFailLoadNum);
  Log::info("RequestInterstitialLater after {} seconds", n);
  StartCoroutine(RequestLater(false, n));
}

// Returns 3 while an interval is still running, 2 when no ad is loaded and 1 when one was shown
// or, with onlyCheck, could be. Both intervals must have passed: after an interstitial at 1000 s
// and a rewarded ad at 900 s, the limits are 1180 and 1110, so 1180 counts. A mere check leaves
// the clock untouched.
int AdController::TryShowInterstitial(bool onlyCheck) {
  const double now = Now();
  if (now - lastInterstitialTime < interstitialInterval) return 3;
  if (now - lastRewardedShowTime < rewardedInterval) return 3;
  Log::info("ShowInterstitial{}", onlyCheck ? " onlyCheck" : "");
  if (!normalInterstitial || !normalInterstitial->IsLoaded()) return 2;
  if (!onlyCheck) {
    normalInterstitial->Show();
    lastInterstitialTime = now;
    Log::info("ShowInterstitial");
  }
  Log::info("ShowInterstitial ret true");
  return 1;
}

// --- rewarded

void AdController::RequestRewardedAd() {
  const bool exists = isRewardedAdLoaded();
  Log::info("AdController.RequestRewardedAd {}{}", exists ? "exists " : "", _isRewardedAdRequesting ? " requesting" : "");
  // At most one rewarded ad is loaded or loading at a time, which makes extra calls harmless to
  // the one in place.
  if (exists || _isRewardedAdRequesting) return;
  _isRewardedAdRequesting = true;
  _toRequestRewardedAdTime = 0;
  // An ad that failed to load is still here on a retry. It is kept, not destroyed, because callers
  // may hold its address.
  if (currentRewarded_) usedRewarded_.push_back(std::move(currentRewarded_));
  currentRewarded_ = std::make_unique<GameRewardedAd>(androidRewardAd);
  rewardedAd = currentRewarded_.get();
  RewardedAd& ad = *rewardedAd->ad;
  Ref<AdController> self(this);
  ad.OnAdLoaded() += [self] {
    Log::info("HandleRewardedAdLoaded event received");
    if (self) self->_isRewardedAdRequesting = false;
  };
  ad.OnAdFailedToLoad() += [self](const std::string& msg) {
    if (self) self->HandleRewardedAdFailedToLoad(msg);
  };
  ad.OnAdOpening() += [self] {
    Log::info("HandleRewardedAdOpening event received");
    // The interval before the next interstitial counts from the opening of the rewarded ad, not
    // from its closing.
    if (self) self->lastRewardedShowTime = Now();
  };
  ad.OnAdFailedToShow() += [](const std::string& msg) {
    Log::info("HandleRewardedAdFailedToShow event received with message: {}", msg);
  };
  ad.OnAdClosed() += [self] {
    if (self) self->HandleRewardedAdClosed();
  };
  rewardedAd->ForwardToSubscribers();
  ad.LoadAd(CreateAdRequest());
}

void AdController::HandleRewardedAdFailedToLoad(const std::string& message) {
  Log::info("HandleRewardedAdFailedToLoad event received with message: {}", message);
  // Without this reset the retry would stop at the guard in RequestRewardedAd.
  _isRewardedAdRequesting = false;
  ++rewardedAdFailLoadNum;
  if (rewardedAdFailLoadNum == 1 && analytics) analytics->adFailToLoad("reward", 1);
  // The deadline is in game milliseconds: a second failure at 45000 sets it to 65000.
  _toRequestRewardedAdTime = _cntMs + RetryDelaySeconds(rewardedAdFailLoadNum) * 1000;
  Log::info("_toRequestRewardedAdTime: {}", _toRequestRewardedAdTime);
}

void AdController::HandleRewardedAdClosed() {
  Log::info("HandleRewardedAdClosed event received");
  // This runs inside the ad's own closed event, with the subscribers still to be told, so the
  // object has to stay alive.
  if (currentRewarded_) usedRewarded_.push_back(std::move(currentRewarded_));
  // Cleared first, so that the request below does not take the old ad for one that is still
  // available.
  rewardedAd = nullptr;
  RequestRewardedAd();
}

// True means that the ad was asked to show, not that the player earned the reward; that arrives
// through the subscription.
bool AdController::ShowRewardedAd() {
  if (!isRewardedAdLoaded()) {
    Log::info("ShowRewardedAd not loaded");
    return false;
  }
  rewardedAd->ad->Show();
  return true;
}

}  // namespace vq
