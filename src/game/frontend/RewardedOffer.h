// A panel's offer of a rewarded ad: the tap reports the place, shows a loaded ad (its notifications
// subscribed once per ad object) or says there is none; the reward is this offer's only for its own show,
// once, and never after that show's ad closed.
#pragma once
#include <functional>
#include <string>

namespace vq {

class RewardedAdObject;
class Transform;
struct OfferServices;

class RewardedOffer {
 public:
  /// The ad object whose notifications were subscribed to.
  RewardedAdObject* lastRewardedAd = nullptr;

  /// The tap: true when an ad is showing. Without one the place is reported as unwatchable and
  /// "Trying to find Ad" shows for 2 s over `over` (null: over everything).
  bool Watch(OfferServices* services, const std::string& place, const std::function<void()>& earned,
             const std::function<void()>& closed, Transform* over);
  /// On the reward-earned notification: true once for this offer's own show.
  bool TakeReward();
  /// On the ad-closed notification: a later reward notification pays nothing.
  void Closed() { awaiting_ = false; }

 private:
  bool awaiting_ = false;
};

}  // namespace vq
