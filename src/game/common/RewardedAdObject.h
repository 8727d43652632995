// A rewarded ad as the ad controller hands it out: callers subscribe to its reward-earned and closed
// notifications (handlers run on the main thread) and ask the controller to show it.
#pragma once
#include <functional>

namespace vq {

class RewardedAdObject {
 public:
  virtual ~RewardedAdObject() = default;
  virtual bool IsLoaded() const = 0;
  virtual void addRewardedAdOnUserEarnedReward(std::function<void()> handler) = 0;
  virtual void addRewardedAdOnAdClosed(std::function<void()> handler) = 0;
};

}  // namespace vq
