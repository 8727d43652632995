// The coin panel and the gem panel: two copies of one panel, set apart by the currency they serve, each
// showing its balance and offering a free amount of it for watching a rewarded ad. The home screen opens
// both; the race opens the gem panel when a revive finds too few gems. A reward is paid only for an ad
// this panel asked to show, once per show: another panel's ad on the same ad object, a second
// reward-earned or ad-closed notification, or a panel opened again pays nothing more.
#pragma once
#include <cstdint>

#include "game/config/GameTypes.h"
#include "game/frontend/RewardedOffer.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vq {

class GameObject;
class GenericDictionary;
class Text;
struct OfferServices;

class CurrencyPanel : public Component {
 public:
  static constexpr const char* AD_PLACE = "shop";
  static constexpr const char* AD_REWARD = "free_coin";
  static constexpr int BOOKING_WATCH_AD = 41;

  // Set in the scene.
  MoneyType moneyType = MoneyType::COIN;
  Ref<GameObject> adButton;
  /// Shows the balance of the panel's currency.
  Ref<Text> balanceText;

  /// The ad offer; its lastRewardedAd is the ad object this panel subscribed to.
  RewardedOffer offer;
  int32_t numReward = 0;
  bool isRewardedAdFinished = false;

  void watchAd();
  void TouchClose();
  void Close();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void HandleRewardedAdWatchComplete();
  void HandleRewardedAdClosed();
  Routine AfterAdClosed();
  void OnBalanceChange(GenericDictionary*);
  void ShowBalance();

  OfferServices* offers_ = nullptr;
};

}  // namespace vq
