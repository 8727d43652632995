// The offer panels' services on the game's own controllers, and how a panel finds its scene's set.
#include "game/ads/AdController.h"
#include "game/foundation/EventController.h"
#include "game/frontend/HomeContext.h"
#include "game/frontend/OfferServices.h"
#include "game/online/ProfileController.h"
#include "game/race/RaceContext.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"

namespace vq {
namespace {

// The unnamed namespace keeps this class apart from the ControllerAds in GameHomeServices.cpp,
// which adapts the same controller to a different interface.
class ControllerAds : public OfferAds {
 public:
  RewardedAdObject* getRewardedAd() override { return AdController::instance->getRewardedAd(); }
  bool isRewardedAdLoaded() override { return AdController::instance->isRewardedAdLoaded(); }
  bool ShowRewardedAd() override { return AdController::instance->ShowRewardedAd(); }
};

class ControllerAnalytics : public OfferAnalytics {
 public:
  void rewardAdTouch(const std::string& name) override { EventController::instance->rewardAdTouch(name); }
  void rewardAdCantWatch(const std::string& name) override { EventController::instance->rewardAdCantWatch(name); }
  void rewardAdComplete(const std::string& name) override { EventController::instance->rewardAdComplete(name); }
};

class ControllerDialogs : public OfferDialogs {
 public:
  void ShowMsgDialog(const std::string& msg, int countDown, Transform* over) override {
    // The host takes the transform first, while this interface takes it last. It may be null, as
    // when CurrencyPanel reports its reward.
    UIController::instance->ShowMsgDialog(over, msg, countDown);
  }
  void ShowConfirmDialog(const std::string& title, const std::string& msg, std::function<void()> onConfirm) override {
    UIController::instance->ShowConfirmDialog(nullptr, title, msg, std::move(onConfirm));
  }
};

class ControllerSounds : public OfferSounds {
 public:
  void playButton() override { SoundController::instance->playButton(); }
  void playClaimReward() override {
    SoundController* s = SoundController::instance;
    // A controller with no claim clip set stays silent instead of being handed an empty one.
    if (s->claimReward) s->PlayOneShot(s->claimReward, 1);
  }
};

class ControllerProfile : public OfferProfile {
 public:
  void Snapshot() override { ProfileController::instance->DoSnapshot(); }
};

}  // namespace

// Each slot is tied to its controller's instance, because the adapters above use that instance
// unchecked. A panel must therefore check what a slot gives it at each use, as CurrencyPanel does
// for ads, analytics and dialogs.
void UseGameServices(OfferServices& offers) {
  offers.ads.Own(std::make_unique<ControllerAds>(), [] { return AdController::instance != nullptr; });
  offers.analytics.Own(std::make_unique<ControllerAnalytics>(), [] { return EventController::instance != nullptr; });
  offers.dialogs.Own(std::make_unique<ControllerDialogs>(), [] { return UIController::instance != nullptr; });
  offers.sounds.Own(std::make_unique<ControllerSounds>(), [] { return SoundController::instance != nullptr; });
  offers.profile.Own(std::make_unique<ControllerProfile>(), [] { return ProfileController::instance != nullptr; });
}

// Tries the home context first and then the race's, which lets one panel class serve both scenes.
// The pointer leads into the context itself, so it must not be kept beyond the context's life. In
// a scene with neither context the result is null, and callers have to check for it.
OfferServices* OffersOf(const Component* c) {
  if (HomeContext* home = HomeContext::Of(c)) return &home->offers;
  if (RaceContext* race = RaceContext::Of(c)) return &race->offers;
  return nullptr;
}

}  // namespace vq
