// One-line descriptions of stored rows, for the operator's listing of flagged players.
#pragma once
#include <cstdint>
#include <string>

namespace vq::server {

std::string BookingSummary(int64_t localId, int event, int type, int64_t delta, int64_t result);
std::string LevelSummary(int64_t localId, int level, int pass, int64_t score, int64_t duration, int64_t meters);

}  // namespace vq::server
