// Our stand-in advertising SDK: banner, interstitial and rewarded ads that load after a short real-time
// delay, can fail to load, stay on screen for a few real seconds and then report back. Notifications are
// delivered on the main thread at the start of a frame, never inside the call that caused them, so callers
// see the same ordering a networked SDK gives them. Tests script fills, failures and instant shows.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace vq {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };
const char* AdFormatName(AdFormat f);

/// A list of handlers raised over a copy, so a handler may add handlers or drop the ad it listens to.
template <class... A>
class AdEvent {
 public:
  void operator+=(std::function<void(A...)> h) { handlers_.push_back(std::move(h)); }
  void Raise(A... a) const {
    const auto copy = handlers_;
    for (const auto& h : copy)
      if (h) h(a...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::function<void(A...)>> handlers_;
};

/// What an ad load asks for: keywords, the child-directed flag and extra key/value pairs.
struct AdRequest {
  std::vector<std::string> keywords;
  bool childDirected = false;
  std::map<std::string, std::string> extras;

  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& AddKeyword(const std::string& k) { keywords_.push_back(k); return *this; }
  Builder& TagForChildDirectedTreatment(bool on) { child_ = on; return *this; }
  Builder& AddExtra(const std::string& key, const std::string& value) { extras_[key] = value; return *this; }
  AdRequest Build() const { return AdRequest{keywords_, child_, extras_}; }

 private:
  std::vector<std::string> keywords_;
  bool child_ = false;
  std::map<std::string, std::string> extras_;
};

enum class AdSize { Banner };
enum class AdPosition { Top, Bottom };

/// How the stand-in behaves; defaults look like a real network on a good connection.
struct AdsSdkScript {
  double loadSeconds = 1.5;  ///< real seconds from a load to its loaded or failed notification
  double showSeconds = 2.0;  ///< real seconds a full-screen ad stays up before it closes
  bool instantShow = false;  ///< full-screen ads open, pay and close on the next frame
  bool fill = true;          ///< outcome of a load when nothing is queued for its format
  bool watchToEnd = true;    ///< the viewer sits through a rewarded ad (else closes it early: no reward)
};

namespace ads_detail {
struct AdState;
}

class AdsSdk : public EngineService, public EngineModule {
 public:
  /// The running engine's SDK (made on first use); null with no engine.
  static AdsSdk* Get();

  /// Starts the SDK with the advertising app id; onDone runs once it is ready (on a later frame).
  void Initialize(const std::string& appId, std::function<void()> onDone = {});
  bool initialized() const { return initialized_; }
  const std::string& appId() const { return appId_; }

  AdsSdkScript script;
  /// Outcomes of the next loads of a format, oldest first: "" fills, any other text fails with it.
  void QueueLoadResults(AdFormat f, std::vector<std::string> results);
  /// The next rewarded show fails with this message instead of opening.
  void QueueShowFailure(const std::string& message) { showFailures_.push_back(message); }

  int loadsRequested(AdFormat f) const { return loads_[static_cast<int>(f)]; }
  const AdRequest& lastRequest() const { return lastRequest_; }
  /// A full-screen ad covers the game right now.
  bool fullScreenShowing() const { return fullScreen_; }
  /// Whether a loaded banner is visible.
  bool bannerVisible() const { return bannerVisible_; }

  void BeginFrame() override;

  // Used by the ad objects.
  void Post(double delaySeconds, std::weak_ptr<ads_detail::AdState> owner, std::function<void()> fn);
  std::string NextLoadResult(AdFormat f, const AdRequest& req);
  bool TakeShowFailure(std::string& message);
  void SetFullScreen(bool on) { fullScreen_ = on; }
  void SetBannerVisible(bool on) { bannerVisible_ = on; }

 private:
  struct Pending {
    double due;
    uint64_t seq;
    bool hasOwner;
    std::weak_ptr<ads_detail::AdState> owner;
    std::function<void()> fn;
  };
  double Now() const;

  bool initialized_ = false;
  std::string appId_;
  std::deque<std::string> queued_[3];
  std::deque<std::string> showFailures_;
  int loads_[3] = {0, 0, 0};
  AdRequest lastRequest_;
  bool fullScreen_ = false;
  bool bannerVisible_ = false;
  uint64_t seq_ = 0;
  std::vector<Pending> pending_;
};

namespace ads_detail {
/// The part of an ad that outlives a notification in flight; notifications for a dropped ad are discarded.
struct AdState {
  AdFormat format;
  std::string unitId;
  bool loading = false;
  bool loaded = false;
  bool showing = false;
  bool shown = false;
  bool visible = true;  // banners: shown once loaded unless hidden
  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<const std::string&> OnAdFailedToShow;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
  AdEvent<> OnUserEarnedReward;
};
}  // namespace ads_detail

/// Base of the three ad kinds: one unit id, one load at a time.
class AdBase {
 public:
  AdBase(AdFormat f, const std::string& unitId);
  virtual ~AdBase() = default;
  AdBase(const AdBase&) = delete;
  AdBase& operator=(const AdBase&) = delete;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return state_->loaded; }
  bool IsShowing() const { return state_->showing; }
  const std::string& unitId() const { return state_->unitId; }

  AdEvent<>& OnAdLoaded() { return state_->OnAdLoaded; }
  AdEvent<const std::string&>& OnAdFailedToLoad() { return state_->OnAdFailedToLoad; }
  AdEvent<>& OnAdOpening() { return state_->OnAdOpening; }
  AdEvent<>& OnAdClosed() { return state_->OnAdClosed; }
  AdEvent<>& OnAdLeavingApplication() { return state_->OnAdLeavingApplication; }

 protected:
  void ShowFullScreen(bool rewarded);
  std::shared_ptr<ads_detail::AdState> state_;
};

class BannerView : public AdBase {
 public:
  BannerView(const std::string& unitId, AdSize size, AdPosition position);
  ~BannerView() override;
  void Show();
  void Hide();
  bool visible() const { return state_->visible; }
  AdPosition position() const { return position_; }

 private:
  AdPosition position_;
};

class InterstitialAd : public AdBase {
 public:
  explicit InterstitialAd(const std::string& unitId) : AdBase(AdFormat::Interstitial, unitId) {}
  /// Covers the screen if loaded; a second show of the same ad does nothing.
  void Show() { ShowFullScreen(false); }
};

class RewardedAd : public AdBase {
 public:
  explicit RewardedAd(const std::string& unitId) : AdBase(AdFormat::Rewarded, unitId) {}
  /// Covers the screen if loaded, else reports a failure to show.
  void Show() { ShowFullScreen(true); }
  AdEvent<const std::string&>& OnAdFailedToShow() { return state_->OnAdFailedToShow; }
  AdEvent<>& OnUserEarnedReward() { return state_->OnUserEarnedReward; }
};

}  // namespace vq
