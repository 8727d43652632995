// What a re-ride says about a reported race: the game's exit code and its "replay check" line against
// the score, distance and duration the player reported.
#pragma once
#include <cstdint>
#include <string>

#include "replay/ReplayRide.h"
#include "store/Records.h"

namespace vq::server {

struct ReplayVerdict {
  ReplayState state = ReplayState::Unverifiable;
  std::string reason;  // the flag raised on the player: "replay_mismatch" or "replay_refused"; empty for none
  std::string detail;  // for the operator: what differed, or why it could not be checked
};

/// The re-ridden race as its headless run printed it.
struct RiddenRace {
  int64_t score = 0;
  int64_t duration = 0;  // ms
  int64_t meters = 0;
};

ReplayVerdict JudgeRide(const RideResult& ride, const LevelRow& reported);

}  // namespace vq::server
