// The result panel: shows the race's figures, slides them in and counts them up, and offers to double
// the coins for a rewarded ad. "Garage" and race-again buttons leave the race.
#pragma once
#include <functional>
#include <string>

#include "game/race/RaceParts.h"
#include "game/race/panels/ResultLines.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vq {

class GameObject;

/// What the result panel reads and reaches; each may be left empty.
struct GameOverHooks {
  /// The race's figures at the moment the panel shows.
  std::function<ResultLines()> lines;
  std::function<int()> coinReward;
  std::function<void(const ResultLines&)> writeLabels;
  std::function<void()> animate;  // the slide-in of every element, then the count-up of the numbers
  std::function<bool()> rewardedAdLoaded;
  /// Shows the rewarded ad; the panel's reactions are subscribed once per ad object.
  std::function<void(std::function<void()> earned, std::function<void()> closed)> showRewardedAd;
  std::function<void(int amount)> addDoubleCoins;  // ledger kind DOUBLE_COIN
  std::function<void(const std::string& what, const std::string& place)> analytics;
  std::function<void(const std::string& text, float autoCloseSeconds)> message;  // 0: stays until closed
  std::function<void(const std::string& scene)> loadScene;
  std::function<std::string()> activeSceneName;
};

class GameOverPanel : public Component, public ResultPanelView {
 public:
  static constexpr int DOUBLE_COIN = 42;

  /// Activates the panel and runs the result routine.
  void Show();
  /// The session manager's call at the end of the race (player: the bike's object).
  void Show(GameObject*) override { Show(); }
  void MainMenu();
  void PlayAgain();
  void WatchAdDoubleReward();

  Ref<GameObject> content;
  Ref<GameObject> noRewardHint;
  Ref<GameObject> doubleButton;
  GameOverHooks hooks;
  bool isRewardedAdFinished = false;
  int doublesPaid = 0;

  void Start() override;

 private:
  Routine ShowResult();
  Routine AfterAdClosed();
  void HandleRewardedAdWatchComplete();
  void HandleRewardedAdClosed();
  bool started_ = false;
};

}  // namespace vq
