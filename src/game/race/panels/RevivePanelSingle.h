// The revive panel after a crash: the gem price of the next revive, a hint while no rewarded ad is ready,
// and the revive-by-ad, revive-by-gems and give-up buttons that call back into the session manager.
#pragma once
#include <functional>
#include <string>

#include "game/race/RaceParts.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class GameObject;

struct ReviveHooks {
  std::function<void(const std::string&)> setPriceText;  // empty when the panel has no price label
  std::function<bool()> rewardedAdLoaded;
  std::function<void()> reviveByAd, reviveByGems, giveUp;
};

class RevivePanelSingle : public Component, public RevivePanelView {
 public:
  void SetMoney(int num) override;
  void PressReviveButton();
  void PressReviveButtonGem();
  void PressGiveupButton();

  Ref<GameObject> tipAdLoading;
  ReviveHooks hooks;
  int shownPrice = 0;

  void Update() override;
};

}  // namespace vq
