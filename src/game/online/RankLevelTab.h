// One mode tab of the home leaderboard: the mode's icon and name; tapping it chooses the mode, and
// while it is shown it tints itself white when its mode is the chosen one, grey otherwise.
#pragma once
#include "game/common/GenericDictionary.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class Image;
class Text;

class RankLevelTab : public Component {
 public:
  void InitLevel(int l);
  /// Sends "rank_level_choose" with the tab's mode and plays the click.
  void Choose();

  void OnEnable() override;
  void OnDisable() override;
  void OnLevelChoose(GenericDictionary* param);

  int _level = 0;
  Ref<Image> button, icon;
  Ref<Text> title;
};

}  // namespace vq
