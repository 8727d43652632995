/*
 * Guards the reward with one flag: Watch raises it when a show starts, TakeReward lowers it while
 * granting the reward, and Closed lowers it without one.
 */
#include "game/frontend/RewardedOffer.h"

#include "game/frontend/OfferServices.h"

namespace vq {

bool RewardedOffer::Watch(OfferServices* s, const std::string& place, const std::function<void()>& earned,
                          const std::function<void()>& closed, Transform* over) {
  OfferAnalytics* analytics = s ? s->analytics.get() : nullptr;
  if (analytics) analytics->rewardAdTouch(place);
  OfferAds* ads = s ? s->ads.get() : nullptr;
  RewardedAdObject* ad = ads ? ads->getRewardedAd() : nullptr;
  if (ad && ad->IsLoaded()) {
    // Tapping again on the same ad object must not add the callbacks twice, or one ad would call
    // them twice.
    if (ad != lastRewardedAd) {
      ad->addRewardedAdOnUserEarnedReward(earned);
      ad->addRewardedAdOnAdClosed(closed);
      lastRewardedAd = ad;
    }
    awaiting_ = ads->ShowRewardedAd();
    return awaiting_;
  }
  if (analytics) analytics->rewardAdCantWatch(place);
  if (OfferDialogs* d = s ? s->dialogs.get() : nullptr) d->ShowMsgDialog("Trying to find Ad", 2, over);
  return false;
}

bool RewardedOffer::TakeReward() {
  if (!awaiting_) return false;
  awaiting_ = false;
  return true;
}

}  // namespace vq
