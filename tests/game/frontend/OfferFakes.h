// Fakes of the offer panels' services, and a home context that serves them, on the real stores.
#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <string>
#include <vector>

#include "game/config/RacingGameConfig.h"
#include "game/data/DBController.h"
#include "game/online/ProfileController.h"
#include "support/TestSupport.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/OfferServices.h"
#include "platform/core/GameObject.h"

namespace vq::test {

// Records what the offer panels ask of their services, and lets a test decide when ad and dialog
// callbacks run. The fakes are members of the fixture, and SetUp hands each one to the HomeContext
// once the profile is loaded. Calls add to counters or vectors that tests read directly, while ad
// handlers and confirmations wait until the test runs them. Ledger checks go past the fakes and
// read the database.
struct OfferRewardedAd : RewardedAdObject {
  bool loaded = true;
  std::vector<std::function<void()>> earned, closed;
  bool IsLoaded() const override { return loaded; }
  void addRewardedAdOnUserEarnedReward(std::function<void()> h) override { earned.push_back(std::move(h)); }
  void addRewardedAdOnAdClosed(std::function<void()> h) override { closed.push_back(std::move(h)); }
  void Earn() {
    // Walks a copy, because a handler may register another one and push_back could reallocate the
    // vector in mid-loop. Handlers stay registered, so a second call runs them again.
    for (auto& h : std::vector<std::function<void()>>(earned)) h();
  }
  void Close() {
    for (auto& h : std::vector<std::function<void()>>(closed)) h();
  }
};

struct FakeOfferAds : OfferAds {
  OfferRewardedAd ad;
  // When false, getRewardedAd returns null and isRewardedAdLoaded is false whatever ad.loaded
  // says.
  bool hasAd = true;
  int shows = 0;
  RewardedAdObject* getRewardedAd() override { return hasAd ? &ad : nullptr; }
  bool isRewardedAdLoaded() override { return hasAd && ad.loaded; }
  bool ShowRewardedAd() override { return ++shows, true; }
};

struct FakeOfferAnalytics : OfferAnalytics {
  std::vector<std::string> events;
  void rewardAdTouch(const std::string& n) override { events.push_back("reward_ad_touch " + n); }
  void rewardAdCantWatch(const std::string& n) override { events.push_back("reward_ad_cant_watch " + n); }
  void rewardAdComplete(const std::string& n) override { events.push_back("reward_ad_complete " + n); }
};

struct FakeOfferDialogs : OfferDialogs {
  struct Message {
    std::string text;
    int countDown;
    Transform* over;
  };
  std::vector<Message> messages;
  std::vector<std::string> confirms;
  // Keeps just the latest confirmation, and nothing clears it after it runs, so a test can call it
  // more than once.
  std::function<void()> pending;
  void ShowMsgDialog(const std::string& msg, int countDown, Transform* over) override {
    messages.push_back({msg, countDown, over});
  }
  void ShowConfirmDialog(const std::string& title, const std::string& msg, std::function<void()> onConfirm) override {
    confirms.push_back(title + ": " + msg);
    pending = std::move(onConfirm);
  }
};

struct FakeOfferSounds : OfferSounds {
  int clicks = 0, jingles = 0;
  void playButton() override { ++clicks; }
  void playClaimReward() override { ++jingles; }
};

struct FakeOfferProfile : OfferProfile {
  int snapshots = 0;
  void Snapshot() override { ++snapshots; }
};

/// A home context with the fakes, on a loaded profile.
class OfferTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DBController::Shutdown();
    GameObject::Create("RacingGameConfig")->AddComponent<RacingGameConfig>();
    ProfileController::LoadLocalProfile();
    ctx = GameObject::Create("Home")->AddComponent<HomeContext>();
    ctx->offers.ads.Use(ads);
    ctx->offers.analytics.Use(analytics);
    ctx->offers.dialogs.Use(dialogs);
    ctx->offers.sounds.Use(sounds);
    ctx->offers.profile.Use(profile);
  }
  void TearDown() override {
    // The engine goes before the database. The fakes are fixture members, so they outlive both.
    engine.reset();
    DBController::Shutdown();
    EngineTest::TearDown();
  }
  int64_t LedgerRows(int event) const {
    // A separate read-only connection sees what was committed to the file, not what the stores
    // hold in memory.
    SQLite::Database db(dir->file("velquora"), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM t_booking WHERE event=" + std::to_string(event)).getInt64();
  }
  HomeContext* ctx = nullptr;
  FakeOfferAds ads;
  FakeOfferAnalytics analytics;
  FakeOfferDialogs dialogs;
  FakeOfferSounds sounds;
  FakeOfferProfile profile;
};

}  // namespace vq::test
