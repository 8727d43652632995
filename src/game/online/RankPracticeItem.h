// One leaderboard row: rank, name, level, score (a race time for distance and marathon), the age of
// the score, avatar, a crown for the first three and the highlight of the player's own row.
#pragma once
#include "game/online/RankController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vq {

class Text;
class Image;

class RankPracticeItem : public Component {
 public:
  void InitWithData(const RankDataPracticeItem& row, int levelCode);

  Ref<Text> rankText, nameText, lvlText, scoreText, timeText;
  Ref<Image> avatarIcon, crownIcon, bg;
};

}  // namespace vq
