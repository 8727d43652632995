// The crash-and-revive rules of one race: the gem price of the next revive, the rewarded-ad offer (each
// new ad object subscribed once, the revive only once the reward was earned), the gem payment, and the
// counts the attempt's statistics report. Plain data and rules; the session manager shows the panels.
#pragma once
#include <functional>
#include <string>

namespace vq {

class RaceAdService;
class RaceAnalytics;
class RaceDialogs;
class RaceRecords;
class RewardedAdObject;

class ReviveFlow {
 public:
  static constexpr int FIRST_REVIVE_PRICE = 20;
  static constexpr int MAX_REVIVE_PRICE = 50;
  /// Ledger kind of a revive paid in gems.
  static constexpr int BOOKING_REVIVE_SINGLE = 61;

  /// What a revive reaches; any may be null.
  struct Services {
    RaceAdService* ads = nullptr;
    RaceAnalytics* analytics = nullptr;
    RaceDialogs* dialogs = nullptr;
    RaceRecords* records = nullptr;
  };

  int reviveNum = 0;
  int reviveAd = 0;  // rewarded ads closed, paid or not
  /// Rewarded ads closed after the reward was earned; only these keep the gem price from rising.
  int reviveAdRewarded = 0;
  int reviveGem = 0;
  int reviveCant = 0;  // ad button presses that found no ad ready since the last ad shown
  /// The ad object whose notifications were subscribed to.
  RewardedAdObject* lastRewardedAd = nullptr;
  bool isRewardedAdFinished = false;

  /// The gem price of the next revive: 20, 5 more for each revive not paid by an ad, at most 50.
  int Price() const;

  /// The revive-by-ad button. A loaded ad is shown, after subscribe(ad) when it is another object than
  /// the last one; without one the miss is counted and "Ad is loading" shows for 3 s. modeName names
  /// the race in analytics.
  void PressAd(const Services& s, const std::string& modeName, const std::function<void(RewardedAdObject&)>& subscribe);
  /// The ad said the reward was earned.
  void RewardEarned(const Services& s, const std::string& modeName);
  /// The ad closed: true when its reward was earned, so the bike is to be revived.
  bool AdClosed();
  /// The revive-by-gems button: takes the price with the note "<level>_<revive number>"; true when paid.
  bool PressGems(const Services& s, int levelCode);
  /// The bike is back on the road.
  void Revived() { ++reviveNum; }
};

}  // namespace vq
