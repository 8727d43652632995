/*
 * Presents the race result and runs the offer to double its coins. Show activates the panel and
 * starts ShowResult, which fills the labels, decides on the double button and starts the
 * animation. An ad reports back through two separate events: the earned one pays and sets
 * isRewardedAdFinished, and the closed one starts AfterAdClosed, which reads that flag for its
 * message and clears it.
 */
#include "game/race/panels/GameOverPanel.h"

#include "platform/core/GameObject.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
void SetActive(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void GameOverPanel::Start() {
  // Show calls Start directly, so started_ keeps a later call from hiding the hint again.
  if (!started_) SetActive(noRewardHint, false);
  started_ = true;
}

void GameOverPanel::Show() {
  gameObject()->SetActive(true);
  Start();
  StartCoroutine(ShowResult());
}

Routine GameOverPanel::ShowResult() {
  SetActive(content, false);
  // Counts real time, so the wait ends even when game time stands still.
  co_await WaitForSecondsRealtime(0.1f);
  SetActive(content, true);
  if (hooks.lines && hooks.writeLabels) hooks.writeLabels(hooks.lines());
  const int coins = hooks.coinReward ? hooks.coinReward() : 0;
  // Without a coinReward hook the count is 0, and the button stays hidden.
  SetActive(doubleButton, DoubleRewardOffered(coins));
  if (hooks.animate) hooks.animate();
}

void GameOverPanel::MainMenu() {
  if (hooks.loadScene) hooks.loadScene("Garage");
}

void GameOverPanel::PlayAgain() {
  if (hooks.loadScene && hooks.activeSceneName) hooks.loadScene(hooks.activeSceneName());
}

void GameOverPanel::WatchAdDoubleReward() {
  Log::info("GameOverPanel.WatchAdDoubleReward");
  if (hooks.analytics) hooks.analytics("ad_reward_touch", "double");
  if (hooks.rewardedAdLoaded && hooks.rewardedAdLoaded() && hooks.showRewardedAd) {
    hooks.showRewardedAd([this] { HandleRewardedAdWatchComplete(); }, [this] { HandleRewardedAdClosed(); });
    return;
  }
  if (hooks.analytics) hooks.analytics("ad_reward_not_ready", "double");
  if (hooks.message) hooks.message("Trying to find Ad", 2);
}

void GameOverPanel::HandleRewardedAdWatchComplete() {
  Log::info("GameOverPanel.HandleRewardedAdWatchComplete event received");
  const int coins = hooks.coinReward ? hooks.coinReward() : 0;
  // Pays the race's coins once more on top of the reward, so 300 coins add another 300.
  if (hooks.addDoubleCoins) hooks.addDoubleCoins(coins);
  ++doublesPaid;
  isRewardedAdFinished = true;
  if (hooks.analytics) hooks.analytics("ad_reward_complete", "double_coin");
}

void GameOverPanel::HandleRewardedAdClosed() {
  Log::info("GameOverPanel.HandleRewardedAdClosed event received");
  StartCoroutine(AfterAdClosed());
}

Routine GameOverPanel::AfterAdClosed() {
  // An earned event that arrives during this short wait still counts for the message.
  co_await WaitForSecondsRealtime(0.1f);
  if (isRewardedAdFinished && hooks.message) {
    const int coins = hooks.coinReward ? hooks.coinReward() : 0;
    hooks.message("Received " + std::to_string(coins) + " Coins", 0);
  }
  // Cleared for the next ad, so closing that one early does not announce coins again.
  isRewardedAdFinished = false;
}

}  // namespace vq
