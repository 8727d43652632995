// One period button of the home leaderboard (its length in days is set in the scene): tapping it
// chooses the period; while shown it is white when chosen and green otherwise.
#pragma once
#include "game/common/GenericDictionary.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class GameObject;
class Text;

class RankPeriod : public Component {
 public:
  /// Sends "rank_period_choose" with the button's period and plays the click.
  void Touch();
  /// Tints the button's image by selected.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void OnPeriodChoose(GenericDictionary* param);

  int daysRange = 1;
  Ref<GameObject> button;
  Ref<Text> text;
  bool selected = false;
};

}  // namespace vq
