/*
 * Follows one race attempt from the inserted row to its completion. Begin keeps the row's id,
 * Statistic gathers the revive counts and distance as text, and Complete writes both the result
 * and that map under the same id, so Begin has to come first.
 */
#include "game/race/session/AttemptRecorder.h"

#include "game/race/RaceServices.h"
#include "game/race/session/ReviveFlow.h"

namespace vq {

void AttemptRecorder::Begin(RaceRecords* records, int level, int wayDire, int sceneType, int weather, int bike,
                            double now) {
  // Without records the id stays as it was, 0 on a new recorder, and HasRow then answers false;
  // the clock starts either way.
  if (records) _tryId = records->Insert(level, wayDire, sceneType, weather, bike);
  beginTime = now;
}

std::map<std::string, std::string> AttemptRecorder::Statistic(RaceRecords* records, const ReviveFlow& revive,
                                                              float metres) const {
  std::map<std::string, std::string> stat;
  stat[STAT_BOOSTERS] = records ? records->BoostersText(boosters) : "";
  stat[STAT_REVIVE_NUM] = std::to_string(revive.reviveNum);
  stat[STAT_REVIVE_AD] = std::to_string(revive.reviveAd);
  stat[STAT_REVIVE_GEM] = std::to_string(revive.reviveGem);
  stat[STAT_REVIVE_CANT] = std::to_string(revive.reviveCant);
  stat[STAT_METERS] = std::to_string(static_cast<int>(metres));
  return stat;
}

void AttemptRecorder::Complete(RaceRecords& records, RaceReportUploader* reports, RaceAnalytics* analytics,
                               const Result& r, const std::map<std::string, std::string>& stat) const {
  // The row takes whole milliseconds: with finishTimeMs at -1 and a race clock of 83.5 s, the
  // duration is 83500.
  const int duration = r.finishTimeMs > 0 ? r.finishTimeMs : static_cast<int>(r.raceClock * 1000);
  records.UpdateResult(_tryId, r.pass, static_cast<int>(r.score), duration, 0, r.coins, stat, "", "");
  // The uploader is asked only after the row holds its result.
  if (reports) reports->TryReportLevel();
  if (analytics) analytics->levelEnd(r.levelCode);
}

}  // namespace vq
