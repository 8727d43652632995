/*
 * Passes the revive panel's buttons on to hooks and keeps the ad loading tip in step with the ad.
 * An empty hook makes its button do nothing.
 */
#include "game/race/panels/RevivePanelSingle.h"

#include "platform/core/GameObject.h"

namespace vq {

void RevivePanelSingle::SetMoney(int num) {
  shownPrice = num;
  if (hooks.setPriceText) hooks.setPriceText(std::to_string(num));
}

void RevivePanelSingle::PressReviveButton() {
  if (hooks.reviveByAd) hooks.reviveByAd();
}

void RevivePanelSingle::PressReviveButtonGem() {
  if (hooks.reviveByGems) hooks.reviveByGems();
}

void RevivePanelSingle::PressGiveupButton() {
  if (hooks.giveUp) hooks.giveUp();
}

void RevivePanelSingle::Update() {
  const bool ready = hooks.rewardedAdLoaded && hooks.rewardedAdLoaded();
  // Acts only when the tip is shown with an ad ready or hidden without one.
  if (tipAdLoading && tipAdLoading->activeSelf() == ready) tipAdLoading->SetActive(!ready);
}

}  // namespace vq
