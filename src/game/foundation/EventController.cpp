/*
 * Turns game happenings into named analytics events and connects their senders to the analytics
 * service. One component holds the static instance: Awake claims it, Start installs the backend
 * uploader, Update polls that uploader and attaches reporters to controllers as they appear, and
 * OnDestroy undoes the links. The event methods keep no state; they build a parameter map and pass
 * it to Analytics::LogEvent. The failure reports of the backend clients arrive through a small
 * adapter that forwards to the instance.
 */
#include "game/foundation/EventController.h"

#include "game/online/AnalyticsUploader.h"
#include "game/online/LoginRewardController.h"
#include "game/online/ProfileController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Analytics.h"
#include "platform/services/Log.h"

namespace vq {

// Null until an Awake has run and again after the holder's OnDestroy, so callers test it before
// use.
EventController* EventController::instance = nullptr;

namespace {
AnalyticsParams Name(const std::string& name) { return {{"name", name}}; }

/// The backend clients' failure reports, sent while a reporter runs.
class ClientAnalytics : public OnlineAnalytics {
 public:
  // Dereferences instance without a test; the condition handed over in Link is what tells whether
  // it is set.
  void loginFail(const std::string& kind) override { EventController::instance->loginFail(kind); }
};

// Fills an empty slot and leaves an occupied one alone, so calling it each frame creates no second
// adapter. The lambda reports whether an EventController is currently alive.
void Link(Service<OnlineAnalytics>& slot) {
  if (!slot) slot.Own(std::make_unique<ClientAnalytics>(), [] { return EventController::instance != nullptr; });
}
}  // namespace

std::string EventController::levelCodeToName(int levelCode) {
  static const char* const names[] = {"arcade", "time", "distance", "peri", "dunk", "3ptr"};
  // Codes are consecutive from 9901, so the offset is the table index: 9903 gives 2, "distance",
  // while 9900 gives -1 and falls to "". A new name needs both the table and the bound 6 extended.
  const int idx = levelCode - 9901;
  return idx >= 0 && idx < 6 ? names[idx] : "";
}

void EventController::Awake() {
  // A later copy leaves instance as it is, which is why the other lifecycle methods compare it
  // with this before acting.
  if (instance && instance != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void EventController::Start() {
  if (instance != this) return;
  uploader_ = std::make_shared<BackendAnalyticsUploader>();
  // The pointer is shared with the service, while this component keeps its own reference for
  // polling.
  if (AnalyticsService* s = AnalyticsService::Get()) s->SetUploader(uploader_);
}

void EventController::Update() {
  if (uploader_) uploader_->Poll();
  if (instance != this) return;
  // The ad controller and the backend clients report here, whichever of them came first.
  if (AdController::instance && !AdController::instance->analytics) AdController::instance->analytics = this;
  // Tried on each update because these controllers may be created after this one, or be replaced
  // later.
  if (ProfileController::instance) Link(ProfileController::instance->analytics);
  if (LoginRewardController::instance) Link(LoginRewardController::instance->analytics);
}

void EventController::OnDestroy() {
  if (instance != this) return;
  // Clears the link only if it still points here, so another reporter is left in place; without
  // this the ad controller would keep a dangling pointer.
  if (AdController::instance && AdController::instance->analytics == this) AdController::instance->analytics = nullptr;
  Engine* engine = Engine::current();
  // The engine may already be gone during shutdown, hence the null test. A component that never
  // installed an uploader leaves the service's one alone.
  if (AnalyticsService* s = engine ? engine->findService<AnalyticsService>() : nullptr; s && uploader_) s->SetUploader(nullptr);
  instance = nullptr;
}

void EventController::loginFail(const std::string& type) { Analytics::LogEvent("login_fail", {{"type", type}}); }

void EventController::levelStart(int levelCode) { Analytics::LogEvent("level_start", Name(levelCodeToName(levelCode))); }

void EventController::levelEnd(int levelCode) { Analytics::LogEvent("level_end", Name(levelCodeToName(levelCode))); }

// The level is sent by name but res as an integer. An unknown level code is still reported, with
// an empty name.
void EventController::adInterLevelEnd(int level, int res) {
  Analytics::LogEvent("ad_inter_level_end", {{"name", levelCodeToName(level)}, {"res", res}});
}

void EventController::openRank(const std::string& from) { Analytics::LogEvent("open_rank", {{"from", from}}); }

void EventController::adFailToLoad(const std::string& name, int cnt) {
  Log::info("EventController.adFailToLoad {} {}", name, cnt);
  Analytics::LogEvent("ad_fail_load", {{"name", name}, {"cnt", cnt}});
}

void EventController::bannerAd(const std::string& name) {
  Log::info("EventController.bannerAd {}", name);
  Analytics::LogEvent("banner_ad", Name(name));
}

void EventController::rewardAdTouch(const std::string& name) { Analytics::LogEvent("reward_ad_touch", Name(name)); }

void EventController::rewardAdCantWatch(const std::string& name) {
  Analytics::LogEvent("reward_ad_cant_watch", Name(name));
}

void EventController::rewardAdComplete(const std::string& name) { Analytics::LogEvent("reward_ad_complete", Name(name)); }

void EventController::ReturnViaNoti(const std::string& title) { Analytics::LogEvent("return_via_noti", {{"title", title}}); }

void EventController::updateRemind(const std::string& name, const std::string& version) {
  Analytics::LogEvent("update", {{"name", name}, {"version", version}});
}

}  // namespace vq
