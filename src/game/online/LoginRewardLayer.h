// The daily login-reward panel: one item per day of the backend's cycle, the streak bonus for the
// current streak, and either the claim button (today's reward waits) or the tip to come back tomorrow.
// The day items are built the first time it is shown with the cycle known; a full cycle starts again at
// day 1 and a gap of more than one backend day resets the streak.
#pragma once
#include <vector>

#include "game/common/Service.h"
#include "game/online/OnlinePanelServices.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace vq {

class GameObject;
class RectTransform;
class RewardItems_1;
class LoginRewardItem;

class LoginRewardLayer : public Component {
 public:
  void createList();
  void Refresh();
  void Close();
  /// The claim button's action: claims the day that is due, if one is.
  void ClaimDue();
  /// Whether the last claim was on the backend's today (true while the backend time is unknown, so
  /// nothing can be claimed until it is).
  static bool ClaimedToday();

  void OnEnable() override;

  // Set in the scene.
  Ref<RectTransform> scrollView;
  Ref<RectTransform> content;
  Prefab itemPre;
  Ref<GameObject> streakNode;
  Ref<RewardItems_1> streakRewardsNode;
  Ref<GameObject> claimButton;
  Ref<GameObject> tomorrowTip;
  /// Shown instead of the claim button and the tomorrow tip while the days or the backend's time are
  /// not known yet (offline), so an empty panel does not tell the player to come back tomorrow.
  Ref<GameObject> offlineTip;

  std::vector<Ref<LoginRewardItem>> items;
  /// The rewards it shows; set by the scene's builder.
  Service<DailyRewards> rewards;
  /// The cycle as it was when the day items were built.
  std::vector<std::vector<RewardItem>> cycle;
};

}  // namespace vq
