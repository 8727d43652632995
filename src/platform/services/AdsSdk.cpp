/*
 * Simulates an ad network with a queue of delayed callbacks. Ads ask the SDK for an outcome at
 * once, then Post the notification, which BeginFrame runs when its time comes. An ad's flags and
 * events live in a shared AdState that callbacks hold only weakly, so dropping the ad cancels
 * them.
 */
#include "platform/services/AdsSdk.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace vq {

const char* AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "?";
}

AdsSdk* AdsSdk::Get() {
  Engine* e = Engine::current();
  return e ? &e->service<AdsSdk>() : nullptr;
}

double AdsSdk::Now() const { return Time::realtimeAsDouble(); }

void AdsSdk::Initialize(const std::string& appId, std::function<void()> onDone) {
  appId_ = appId;
  Log::info("AdsSdk.Initialize {}", appId);
  // The empty owner means this runs unconditionally. Until then initialized_ stays false, and
  // loads asked for meanwhile fail.
  Post(0, {}, [this, onDone = std::move(onDone)] {
    initialized_ = true;
    if (onDone) onDone();
  });
}

void AdsSdk::QueueLoadResults(AdFormat f, std::vector<std::string> results) {
  for (auto& r : results) queued_[static_cast<int>(f)].push_back(std::move(r));
}

// Counts and records the request whatever the outcome. An empty result means filled; a load before
// initialisation fails without using up a queued result.
std::string AdsSdk::NextLoadResult(AdFormat f, const AdRequest& req) {
  const int i = static_cast<int>(f);
  ++loads_[i];
  lastRequest_ = req;
  if (!initialized_) return "Internal error: the SDK is not initialised";
  if (!queued_[i].empty()) {
    std::string r = std::move(queued_[i].front());
    queued_[i].pop_front();
    return r;
  }
  return script.fill ? std::string() : std::string("No fill");
}

bool AdsSdk::TakeShowFailure(std::string& message) {
  if (showFailures_.empty()) return false;
  message = std::move(showFailures_.front());
  showFailures_.pop_front();
  return true;
}

void AdsSdk::Post(double delaySeconds, std::weak_ptr<ads_detail::AdState> owner, std::function<void()> fn) {
  // Noted now because an owner that dies later would look the same as having none.
  const bool hasOwner = !owner.expired();
  pending_.push_back({Now() + std::max(0.0, delaySeconds), ++seq_, hasOwner, std::move(owner), std::move(fn)});
}

void AdsSdk::BeginFrame() {
  // Only what is due now and was posted before this pass runs; what the handlers post waits a frame.
  const double now = Now();
  std::vector<Pending> due;
  // Entries not yet due stay in front and the rest move out before any handler runs, so handlers
  // can post to pending_ without disturbing the loop.
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.due > now; });
  std::move(split, pending_.end(), std::back_inserter(due));
  pending_.erase(split, pending_.end());
  // The sequence number settles equal times, so an instant show still opens before it closes.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : due) {
    // Keeps the ad's state alive while its handlers run, even if one of them drops the ad.
    std::shared_ptr<ads_detail::AdState> keep = p.owner.lock();
    if (p.hasOwner && !keep) continue;
    p.fn();
  }
}

AdBase::AdBase(AdFormat f, const std::string& unitId) : state_(std::make_shared<ads_detail::AdState>()) {
  state_->format = f;
  state_->unitId = unitId;
}

void AdBase::LoadAd(const AdRequest& request) {
  AdsSdk* sdk = AdsSdk::Get();
  if (!sdk || state_->loading || state_->showing) return;
  state_->loading = true;
  // The outcome is fixed when the load is asked for; only its delivery waits.
  const std::string result = sdk->NextLoadResult(state_->format, request);
  std::weak_ptr<ads_detail::AdState> weak = state_;
  sdk->Post(sdk->script.loadSeconds, weak, [weak, result] {
    // BeginFrame holds the state during the call, so this lock succeeds. Clearing loading before
    // raising lets a handler load again.
    auto s = weak.lock();
    s->loading = false;
    if (result.empty()) {
      s->loaded = true;
      s->OnAdLoaded.Raise();
    } else {
      s->OnAdFailedToLoad.Raise(result);
    }
  });
}

void AdBase::ShowFullScreen(bool rewarded) {
  AdsSdk* sdk = AdsSdk::Get();
  if (!sdk) return;
  std::weak_ptr<ads_detail::AdState> weak = state_;
  std::string failure;
  // The checks run in order, so a queued failure is used up only when the ad could otherwise have
  // opened. The ad then stays loaded. A show that is not rewarded reports nothing and just returns
  // below.
  if (rewarded && (!state_->loaded || sdk->fullScreenShowing() || sdk->TakeShowFailure(failure))) {
    if (failure.empty()) failure = state_->loaded ? "Another ad is on screen" : "The ad is not ready";
    sdk->Post(0, weak, [weak, failure] { weak.lock()->OnAdFailedToShow.Raise(failure); });
    return;
  }
  if (!state_->loaded || sdk->fullScreenShowing()) return;
  // An ad is shown once; it must be loaded again (a new object, as callers do) to show again.
  state_->loaded = false;
  state_->showing = true;
  sdk->SetFullScreen(true);
  const double seconds = sdk->script.instantShow ? 0 : sdk->script.showSeconds;
  const bool paid = rewarded && sdk->script.watchToEnd;
  Log::info("AdsSdk {} ad on screen for {} s", AdFormatName(state_->format), seconds);
  sdk->Post(0, weak, [weak] { weak.lock()->OnAdOpening.Raise(); });
  sdk->Post(seconds, weak, [weak, paid, sdk] {
    auto s = weak.lock();
    // Flags are cleared before the handlers run, so one of them can already show another ad. The
    // reward is raised before the close.
    s->showing = false;
    s->shown = true;
    sdk->SetFullScreen(false);
    Log::info("AdsSdk {} ad closed{}", AdFormatName(s->format), paid ? " after the reward" : "");
    if (paid) s->OnUserEarnedReward.Raise();
    s->OnAdClosed.Raise();
  });
}

BannerView::BannerView(const std::string& unitId, AdSize, AdPosition position)
    : AdBase(AdFormat::Banner, unitId), position_(position) {
  // Like a real banner it appears once loaded, unless it was hidden meanwhile.
  std::weak_ptr<ads_detail::AdState> weak = state_;
  // The handler is stored inside the state itself, so a strong pointer here would form a cycle and
  // never free it.
  state_->OnAdLoaded += [weak] {
    auto s = weak.lock();
    if (s && s->visible)
      if (AdsSdk* sdk = AdsSdk::Get()) sdk->SetBannerVisible(true);
  };
}

BannerView::~BannerView() {
  if (state_->visible && state_->loaded)
    if (AdsSdk* sdk = AdsSdk::Get()) sdk->SetBannerVisible(false);
}

// Before loading, this only records the wish; the constructor's handler acts on it once the banner
// has loaded.
void BannerView::Show() {
  state_->visible = true;
  if (AdsSdk* sdk = AdsSdk::Get(); sdk && state_->loaded) sdk->SetBannerVisible(true);
}

void BannerView::Hide() {
  state_->visible = false;
  if (AdsSdk* sdk = AdsSdk::Get(); sdk && state_->loaded) sdk->SetBannerVisible(false);
}

}  // namespace vq
