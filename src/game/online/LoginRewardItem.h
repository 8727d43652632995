// One day of the login-reward cycle: its coin picture and number, the amount of its first reward, the
// claimed mark, and the countdown to the backend's midnight on the day that comes next. Tapping the
// claimable day books its rewards.
#pragma once
#include <vector>

#include "game/online/RewardItem.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class Button;
class Image;
class Text;
class GameObject;
class LoginRewardLayer;

class LoginRewardItem : public Component {
 public:
  void InitWithDayIdx(int d);
  void Refresh();
  /// Claims this day if it is the one after the last claimed and the last claim was not today.
  void OnClick();

  void OnEnable() override;
  void Update() override;

  Ref<Button> button;
  Ref<Image> icon;
  Ref<Text> dayText, numText;
  Ref<GameObject> iconCheck, availableIn;
  Ref<Text> availableCd;
  int dayIdx = 0;
  std::vector<RewardItem> rewardsItem;
  /// The panel it belongs to, told after a claim so every day and the claim button follow.
  Ref<LoginRewardLayer> layer;
};

}  // namespace vq
