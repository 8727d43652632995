// The ads and the records as the race session's decisions reach them, with every answer that changes
// the race (an ad there and ready, shown or not; a row written; gems paid) going through a RaceAnswers:
// a recording keeps each, a replay gives back the recorded ones without asking the real systems. The
// rewarded ad's reports come back through the command gate, so they land between frames as a replay
// gives them. The race screen's own looks at the ads (is the button lit) stay outside this.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game/common/Service.h"
#include "game/race/RaceServices.h"

namespace vq {

class RaceContext;
class RaceCommandGate;

class RaceAnswers {
 public:
  virtual ~RaceAnswers() = default;
  /// What the race goes on with: live itself while recording (kept), the recorded answer in a replay.
  virtual int32_t Answer(int32_t live) = 0;
  virtual bool replaying() const = 0;
};

/// Puts the answered ads and records in the context's session slots: over the context's own ads and
/// records when recording, over replayRecords (which hears the replayed result) in a replay. The
/// rewarded ad's reports are bound to the gate's AdRewardEarned and AdClosed commands.
void UseAnsweredServices(RaceContext& ctx, RaceAnswers& answers, const Service<RaceRecords>* replayRecords);

/// Fixes the graphics quality level the race reads (traffic shown farther or nearer) for the whole
/// race; applying the scene's settings still goes to the owner the context had.
void UseFixedQuality(RaceContext& ctx, int level);

}  // namespace vq
