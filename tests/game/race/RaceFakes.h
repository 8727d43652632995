// Scripted stand-ins for the systems the race session talks to, recording what they were asked.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/RaceParts.h"
#include "game/race/RaceServices.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace vq::test {

// Keeps coins, gems, exp and attempt rows in memory, so a test can set a balance beforehand and
// read afterwards what the session wrote.
struct FakeRecords : RaceRecords {
  struct Result {
    int64_t id;
    int pass, score, duration, gem, coin;
    std::map<std::string, std::string> stat;
  };
  // Insert returns this without advancing it: two attempts in one test share id 7 unless the test
  // changes the field between them.
  int64_t nextId = 7;
  int gems = 0;
  int coins = 0;
  int exp = 0;
  // One row per Insert, in argument order: level, wayDire, sceneType, weather, bike.
  std::vector<std::vector<int>> inserts;
  std::vector<Result> results;
  std::vector<std::string> gemNotes;

  int64_t Insert(int level, int wayDire, int sceneType, int weather, int bike) override {
    inserts.push_back({level, wayDire, sceneType, weather, bike});
    return nextId;
  }
  // The two trailing strings are dropped; the stat map is copied, so a test can read it after the
  // caller's own is gone.
  void UpdateResult(int64_t id, int pass, int score, int duration, int gem, int coin,
                    const std::map<std::string, std::string>& stat, const std::string&, const std::string&) override {
    results.push_back({id, pass, score, duration, gem, coin, stat});
  }
  void AddCoin(int amount, int, const std::string&) override { coins += amount; }
  void AddExp(int amount, const std::string&) override { exp += amount; }
  bool SubGem(int amount, int, const std::string& note) override {
    // The amount is checked first because a negative one would pass the balance test and add gems.
    // With gems at 5, SubGem(5) leaves 0 and returns true; a following SubGem(1) returns false and
    // records no note.
    if (amount <= 0 || gems < amount) return false;
    gems -= amount;
    gemNotes.push_back(note);
    return true;
  }
  std::string BoostersText(const std::map<int, int>&) override { return ""; }
};

struct FakeRewardedAd : RewardedAdObject {
  bool loaded = true;
  std::vector<std::function<void()>> earned, closed;
  bool IsLoaded() const override { return loaded; }
  void addRewardedAdOnUserEarnedReward(std::function<void()> h) override { earned.push_back(std::move(h)); }
  void addRewardedAdOnAdClosed(std::function<void()> h) override { closed.push_back(std::move(h)); }
  // Plays the ad through: a full watch runs the earned handlers before the closed ones, a
  // broken-off watch the closed ones alone. Handlers stay registered, so a second call runs them
  // again. A handler must not add to the list being walked, as push_back can invalidate the loop.
  void Watch(bool toTheEnd) {
    if (toTheEnd)
      for (auto& h : earned) h();
    for (auto& h : closed) h();
  }
};

struct FakeAds : RaceAdService {
  FakeRewardedAd ad;
  bool hasAd = true;
  int interstitialCode = 1;
  int shows = 0, requests = 0;
  std::vector<bool> interstitialCalls;
  // hasAd false means no ad object at all, while ad.loaded false means an object that is not ready
  // yet; callers meet the two cases differently.
  RewardedAdObject* getRewardedAd() override { return hasAd ? &ad : nullptr; }
  bool isRewardedAdLoaded() override { return hasAd && ad.loaded; }
  // The comma counts the call and then yields true. No handler runs here: the test decides the
  // outcome afterwards with ad.Watch.
  bool ShowRewardedAd() override { return ++shows, true; }
  void RequestRewardedAd() override { ++requests; }
  int TryShowInterstitial(bool onlyCheck) override {
    // The flag is kept per call, so a test can tell a mere check from a real show; both get the
    // same code back.
    interstitialCalls.push_back(onlyCheck);
    return interstitialCode;
  }
  bool bannerShown = false;
  void ShowBanner() override { bannerShown = true; }
  void HideBanner() override { bannerShown = false; }
};

struct FakeAnalytics : RaceAnalytics {
  // One list for all kinds of event, so their order can be checked too; levelStart(3) adds
  // "level_start 3".
  std::vector<std::string> events;
  void levelStart(int l) override { events.push_back("level_start " + std::to_string(l)); }
  void levelEnd(int l) override { events.push_back("level_end " + std::to_string(l)); }
  void adInterLevelEnd(int l, int r) override {
    events.push_back("ad_inter_level_end " + std::to_string(l) + " " + std::to_string(r));
  }
  void openRank(const std::string& f) override { events.push_back("open_rank " + f); }
  void rewardAdTouch(const std::string& n) override { events.push_back("reward_ad_touch " + n); }
  void rewardAdCantWatch(const std::string& n) override { events.push_back("reward_ad_cant_watch " + n); }
  void rewardAdComplete(const std::string& n) override { events.push_back("reward_ad_complete " + n); }
};

struct FakeDialogs : RaceDialogs {
  std::vector<std::pair<std::string, float>> shown;
  void ShowMessage(const std::string& t, float s) override { shown.emplace_back(t, s); }
};

/// The least mode handler, beside the session manager: a fixed reward, revives through the manager.
class FakeModeHandler : public Component, public RaceModeHandler {
 public:
  int coins = 123, exp = 63;
  int ends = 0;
  void InitController() override {}
  void InitBike() override {}
  bool Kept() const override { return true; }
  // The manager is looked up on this same object and used without a null check, so both components
  // must sit together.
  void Start() override {
    GameManager* gm = GetComponent<GameManager>();
    gm->DoRevive.Add(this, [gm] { gm->_doRevive(); });
  }
  void ModeGameEnd(int star) override {
    ++ends;
    GameManager* gm = GetComponent<GameManager>();
    // The reward goes onto the manager before FinishGameEnd, so that the finish finds these
    // amounts.
    gm->coinReward = coins;
    gm->expAdd = exp;
    gm->FinishGameEnd(star, -1);
  }
};

/// A race context on a root object of its own in the active scene, with no service until a test
/// gives one.
inline RaceContext* MakeRaceContext() { return GameObject::Create("RaceContext")->AddComponent<RaceContext>(); }

}  // namespace vq::test
