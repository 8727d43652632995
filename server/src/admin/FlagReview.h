// An operator's decision on plausibility flags. Clearing says the flag was wrong: once none of a
// player's flags stands, the player is unmarked and their sound races (those never flagged, and those
// whose flags are all cleared) go back on the boards. Confirming keeps the player off the boards. Every
// change is written to the audit trail with who, from where and when, in the same transaction.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "admin/ConsoleStore.h"

namespace vq::server {

inline constexpr const char* kVerdictCleared = "cleared";
inline constexpr const char* kVerdictConfirmed = "confirmed";

struct ReviewRequest {
  int64_t uid = 0;
  std::optional<int64_t> flagId;  // one flag; none: every flag of the player that the verdict changes
  std::string verdict;            // kVerdictCleared or kVerdictConfirmed
  std::string operatorName;
  std::string address;
  std::string now;
};

struct ReviewOutcome {
  int changed = 0;           // flags whose verdict changed
  bool flagged = false;      // the player is still off the boards
  int racesBack = 0;         // races offered to the boards again
};

/// "race 74" or "ledger row 91": the stored row a flag is about, by its server id.
std::string FlaggedRowName(const FlagEntry& flag);

/// Throws ApiError: 404 for an unknown player or flag, 400 for a flag of another player or a bad verdict.
ReviewOutcome ReviewFlags(ConsoleTx& tx, const ReviewRequest& request);

}  // namespace vq::server
