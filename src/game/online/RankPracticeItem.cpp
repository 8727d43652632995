/*
 * Fills one leaderboard row's widgets from a fetched record, using the rank formatting helpers,
 * the backend clock and the player's own id. Each widget is optional and skipped when unset.
 */
#include "game/online/RankPracticeItem.h"

#include "game/config/RacingGameConfig.h"
#include "game/data/DataPlayer.h"
#include "game/online/RankFormat.h"
#include "game/online/TimeManager.h"
#include "platform/core/GameObject.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vq {

void RankPracticeItem::InitWithData(const RankDataPracticeItem& row, int levelCode) {
  if (Text* t = rankText.get()) t->setText(std::to_string(row.rank));
  if (Text* t = nameText.get()) t->setText(row.uname.empty() ? rank_format::DerivedName(row.uid) : row.uname);
  if (Text* t = scoreText.get()) t->setText(rank_format::ScoreText(row.score, levelCode));
  // The age is worked out once, when the row is built, and does not tick on. While the backend
  // time is unknown the clock answers 1970, so a dated row reads "1 Minutes".
  if (Text* t = timeText.get()) t->setText(rank_format::AgeText(TimeManager::getInstance()->getDateTime(), row.time));
  if (Image* i = avatarIcon.get()) i->setSprite(Resources::Load<Sprite>("UI/Avatar/" + std::to_string(row.avatarId)));
  if (Text* t = lvlText.get()) t->setText("Lv " + std::to_string(RacingGameConfig::exp2Level(row.exp)));
  if (Image* crown = crownIcon.get()) {
    // Ranks 4 and up, and the default rank 0, hide the crown and load no picture.
    const bool podium = row.rank >= 1 && row.rank <= 3;
    crown->gameObject()->SetActive(podium);
    if (podium) crown->setSprite(Resources::Load<Sprite>("UI/Rank/rank_" + std::to_string(row.rank)));
  }
  if (Image* b = bg.get()) b->gameObject()->SetActive(row.uid == DataPlayer::getInstance()->getUid());
}

}  // namespace vq
