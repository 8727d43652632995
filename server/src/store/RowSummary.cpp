/*
 * Turns the fields of a ledger or race row into the one-line text that flaggedPlayers puts in
 * FlagRecord::row.
 */
#include "store/RowSummary.h"

#include "domain/CheckValue.h"

namespace vq::server {

std::string BookingSummary(int64_t localId, int event, int type, int64_t delta, int64_t result) {
  return "ledger row " + std::to_string(localId) + ": " + BookingEventName(event) + " " + MoneyTypeName(type) +
         " delta " + std::to_string(delta) + " result " + std::to_string(result);
}

// LevelSummary(7, 3, 1, 900, 61000, 850) gives "race 7: level 3 pass 1 score 900 duration 61000
// ms, 850 m".
std::string LevelSummary(int64_t localId, int level, int pass, int64_t score, int64_t duration, int64_t meters) {
  return "race " + std::to_string(localId) + ": level " + std::to_string(level) + " pass " + std::to_string(pass) +
         " score " + std::to_string(score) + " duration " + std::to_string(duration) + " ms, " +
         std::to_string(meters) + " m";
}

}  // namespace vq::server
