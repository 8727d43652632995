// What the panels either scene may show (the coin and gem offers, the profile with its avatar cells, the
// achievements) ask of systems outside the scene: the ad controller's rewarded ad, the analytics reporter,
// the dialog host, the interface sounds and the profile client. Each scene's context carries one set
// (HomeContext::offers, RaceContext::offers), which its builder fills with the game's own
// (UseGameServices) and a test with fakes; an empty one is done without.
#pragma once
#include <functional>
#include <string>

#include "game/common/RewardedAdObject.h"
#include "game/common/Service.h"

namespace vq {

class Component;
class Transform;

class OfferAds {
 public:
  virtual ~OfferAds() = default;
  virtual RewardedAdObject* getRewardedAd() = 0;
  virtual bool isRewardedAdLoaded() = 0;
  virtual bool ShowRewardedAd() = 0;
};

class OfferAnalytics {
 public:
  virtual ~OfferAnalytics() = default;
  virtual void rewardAdTouch(const std::string& name) = 0;
  virtual void rewardAdCantWatch(const std::string& name) = 0;
  virtual void rewardAdComplete(const std::string& name) = 0;
};

class OfferDialogs {
 public:
  virtual ~OfferDialogs() = default;
  /// A message without a title; closes itself after countDown seconds (0: stays). over: shown there
  /// (null: over everything).
  virtual void ShowMsgDialog(const std::string& msg, int countDown, Transform* over) = 0;
  virtual void ShowConfirmDialog(const std::string& title, const std::string& msg, std::function<void()> onConfirm) = 0;
};

class OfferSounds {
 public:
  virtual ~OfferSounds() = default;
  virtual void playButton() = 0;
  /// The claim-reward jingle, once.
  virtual void playClaimReward() = 0;
};

class OfferProfile {
 public:
  virtual ~OfferProfile() = default;
  /// Uploads the nickname, avatar and wallet as they are now.
  virtual void Snapshot() = 0;
};

struct OfferServices {
  Service<OfferAds> ads;
  Service<OfferAnalytics> analytics;
  Service<OfferDialogs> dialogs;
  Service<OfferSounds> sounds;
  Service<OfferProfile> profile;

  void PlayButton() const {
    if (OfferSounds* s = sounds.get()) s->playButton();
  }
};

/// Fills offers with the game's own: the ad controller, the analytics reporter, the dialog host, the sound
/// controller and the profile client, each while it runs.
void UseGameServices(OfferServices& offers);
/// The offer services of the scene c belongs to (the home scene's or a race's); null in neither.
OfferServices* OffersOf(const Component* c);

}  // namespace vq
