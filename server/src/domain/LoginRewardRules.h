// The server's side of the daily login rewards: the game claims a day of the cycle by booking one
// ledger row per reward with the note "d:" + day. The server follows those claims per server day.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ServerConfig.h"

namespace vq::server {

/// A player's claim on one server day (days counted from 1970-01-01, UTC).
struct ClaimRecord {
  int64_t day = 0;
  int dayIdx = 0;  // cycle day claimed, from 1
  int streak = 0;  // claims on consecutive server days, ending with this one
  int rows = 0;    // ledger rows booked for it
};

/// The cycle day of a login-reward note "d:3"; none for any other text.
std::optional<int> ParseRewardNote(const std::string& note);

struct ClaimVerdict {
  std::vector<std::string> reasons;  // "login_reward_note", "login_reward_twice", "login_reward_order", "login_reward_amount"
  std::optional<int> dayIdx;         // the claim to record, when the note names a day
  int streak = 1;
};

/// Judges one login-reward ledger row booked on server day `day`: sameDay is the claim already recorded
/// that day, before the latest claim of an earlier day.
ClaimVerdict JudgeClaim(const std::string& note, int type, int64_t delta, int64_t day,
                        const std::optional<ClaimRecord>& sameDay, const std::optional<ClaimRecord>& before,
                        const std::vector<RewardList>& cycle);

struct RewardState {
  int day = 0;  // cycle day last claimed; 0 none
  int streak = 0;
  bool claimedToday = false;
};

/// The player's standing on server day `today` from the latest claim: a streak survives while the last
/// claim was today or yesterday.
RewardState StateOn(const std::optional<ClaimRecord>& latest, int64_t today);

}  // namespace vq::server
