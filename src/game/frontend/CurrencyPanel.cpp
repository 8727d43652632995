/*
 * Keeps the shown balance current by listening for its currency's change notification while
 * enabled, and shows the ad button only while a rewarded ad is loaded. A watched ad comes back
 * through two callbacks: the reward callback stores the amount and raises isRewardedAdFinished,
 * and the close callback waits briefly and then reports the amount. That flag is the only link
 * between the two, so it is cleared after each close.
 */
#include "game/frontend/CurrencyPanel.h"

#include "game/common/NotificationCenter.h"
#include "game/data/DataPlayer.h"
#include "game/frontend/OfferServices.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/services/Log.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Text.h"

namespace vq {

void CurrencyPanel::Awake() { offers_ = OffersOf(this); }

void CurrencyPanel::OnEnable() {
  // OnDisable makes the same choice again, so moneyType must not change while the panel is
  // enabled, or the wrong event would be unregistered.
  const char* ev = moneyType == MoneyType::GEM ? NotificationCenter::GEM_CHANGE : NotificationCenter::COIN_CHANGE;
  NotificationCenter::getInstance()->Register(ev, DelegateNoti::bind<&CurrencyPanel::OnBalanceChange>(this));
  // Changes made while the panel was disabled were not heard, so the balance is drawn afresh here.
  ShowBalance();
}

void CurrencyPanel::OnDisable() {
  const char* ev = moneyType == MoneyType::GEM ? NotificationCenter::GEM_CHANGE : NotificationCenter::COIN_CHANGE;
  NotificationCenter::getInstance()->UnRegister(ev, DelegateNoti::bind<&CurrencyPanel::OnBalanceChange>(this));
}

void CurrencyPanel::OnBalanceChange(GenericDictionary*) { ShowBalance(); }

void CurrencyPanel::ShowBalance() {
  if (Text* t = balanceText.get()) {
    DataPlayer* p = DataPlayer::getInstance();
    t->setText(NumberFormat::ToString(static_cast<double>(moneyType == MoneyType::GEM ? p->getNumGem() : p->getNumCoin()), "N0"));
  }
}

void CurrencyPanel::Update() {
  OfferAds* ads = offers_ ? offers_->ads.get() : nullptr;
  const bool loaded = ads && ads->isRewardedAdLoaded();
  // Comparing with activeSelf first means SetActive runs only when the state changes, not on each
  // frame.
  if (GameObject* b = adButton.get(); b && b->activeSelf() != loaded) b->SetActive(loaded);
}

void CurrencyPanel::watchAd() {
  Log::info("CurrencyPanel.watchAd {}", EnumName(moneyType));
  // The callbacks hold a Ref and ask it again when they run, doing nothing if the panel can no
  // longer be found.
  Ref<CurrencyPanel> self(this);
  offer.Watch(
      offers_, AD_PLACE,
      [self] {
        if (CurrencyPanel* p = self.get()) p->HandleRewardedAdWatchComplete();
      },
      [self] {
        if (CurrencyPanel* p = self.get()) p->HandleRewardedAdClosed();
      },
      nullptr);
}

void CurrencyPanel::HandleRewardedAdWatchComplete() {
  if (!offer.TakeReward()) return;  // not this panel's show, or already paid for it
  Log::info("CurrencyPanel.HandleRewardedAdWatchComplete event received");
  const bool gem = moneyType == MoneyType::GEM;
  numReward = gem ? Random::Range(20, 32) : Random::Range(200, 320);
  DataPlayer* player = DataPlayer::getInstance();
  const auto kind = static_cast<BookingEventType>(BOOKING_WATCH_AD);
  const bool paid = gem ? player->AddGem(numReward, kind, "") : player->AddCoin(numReward, kind, "");
  if (!paid) {
    Log::error("CurrencyPanel: the reward of {} could not be stored", numReward);
    // Leaving before the flag is raised keeps AfterAdClosed from announcing a reward that was not
    // stored.
    return;
  }
  isRewardedAdFinished = true;
  if (OfferAnalytics* a = offers_ ? offers_->analytics.get() : nullptr) a->rewardAdComplete(AD_REWARD);
}

void CurrencyPanel::HandleRewardedAdClosed() {
  Log::info("CurrencyPanel.HandleRewardedAdClosed event received");
  // An ad closed before its reward pays nothing, even if a late reward notification follows.
  offer.Closed();
  // An inactive panel gets no coroutine, so the flag is cleared directly; otherwise the next close
  // would announce this reward again.
  if (gameObject()->activeInHierarchy()) StartCoroutine(AfterAdClosed());
  else isRewardedAdFinished = false;
}

Routine CurrencyPanel::AfterAdClosed() {
  // Counts real time, so the message still comes while the time scale is 0.
  co_await WaitForSecondsRealtime(0.1f);
  if (isRewardedAdFinished) {
    const std::string what = moneyType == MoneyType::GEM ? " Gems" : " Coins";
    if (OfferDialogs* d = offers_ ? offers_->dialogs.get() : nullptr)
      d->ShowMsgDialog("Received " + std::to_string(numReward) + what, 0, nullptr);
  }
  isRewardedAdFinished = false;
}

void CurrencyPanel::TouchClose() {
  Close();
  if (offers_) offers_->PlayButton();
}

void CurrencyPanel::Close() { gameObject()->SetActive(false); }

}  // namespace vq
