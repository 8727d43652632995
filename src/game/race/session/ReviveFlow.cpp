/*
 * Keeps the counts and payment rules of a race's revives. An ad runs through PressAd, RewardEarned
 * and AdClosed, in that order, while PressGems settles at once; both only report that a revive is
 * due, and the caller confirms it with Revived, which moves the price.
 */
#include "game/race/session/ReviveFlow.h"

#include <algorithm>

#include "game/race/RaceServices.h"

namespace vq {

int ReviveFlow::Price() const {
  // Only ads that paid out count against the paid revives, and the price never drops below the first.
  const int price = std::min(FIRST_REVIVE_PRICE + 5 * (reviveNum - reviveAdRewarded), MAX_REVIVE_PRICE);
  // AdClosed counts a rewarded ad before Revived counts the revive, so for a moment the difference
  // can be -1 and the sum 15; this keeps it at 20.
  return std::max(price, FIRST_REVIVE_PRICE);
}

void ReviveFlow::PressAd(const Services& s, const std::string& modeName,
                         const std::function<void(RewardedAdObject&)>& subscribe) {
  if (s.analytics) s.analytics->rewardAdTouch(modeName);
  RewardedAdObject* ad = s.ads ? s.ads->getRewardedAd() : nullptr;
  if (ad && ad->IsLoaded()) {
    // Subscribing again to the same object would make its notifications arrive twice.
    if (ad != lastRewardedAd) {
      subscribe(*ad);
      lastRewardedAd = ad;
    }
    s.ads->ShowRewardedAd();
    reviveCant = 0;
    return;
  }
  ++reviveCant;
  if (s.analytics) s.analytics->rewardAdCantWatch(modeName);
  if (s.dialogs) s.dialogs->ShowMessage("Ad is loading", 3);
}

void ReviveFlow::RewardEarned(const Services& s, const std::string& modeName) {
  isRewardedAdFinished = true;
  if (s.analytics) s.analytics->rewardAdComplete(modeName);
}

bool ReviveFlow::AdClosed() {
  ++reviveAd;
  const bool due = isRewardedAdFinished;
  if (due) ++reviveAdRewarded;
  // Cleared so that the next ad, if closed early, doesn't revive on this one's reward.
  isRewardedAdFinished = false;
  return due;
}

bool ReviveFlow::PressGems(const Services& s, int levelCode) {
  const int price = Price();
  // reviveNum rises only in Revived, hence the 1: the third revive on level 12 is noted as "12_3".
  const std::string note = std::to_string(levelCode) + "_" + std::to_string(reviveNum + 1);
  const bool paid = s.records && s.records->SubGem(price, BOOKING_REVIVE_SINGLE, note);
  if (paid) reviveGem += price;
  return paid;
}

}  // namespace vq
