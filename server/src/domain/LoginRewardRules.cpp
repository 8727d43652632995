/*
 * Follows a player's claims through the reward cycle, working only on the records passed in.
 * JudgeClaim reads the cycle day from the note, compares it with the recorded claims and gathers
 * reasons, stopping early only when the note names no day of the cycle.
 */
#include "domain/LoginRewardRules.h"

#include <charconv>

namespace vq::server {

std::optional<int> ParseRewardNote(const std::string& note) {
  if (note.size() < 3 || note.compare(0, 2, "d:") != 0) return std::nullopt;
  int day = 0;
  const char* b = note.data() + 2;
  const char* e = note.data() + note.size();
  const auto [p, ec] = std::from_chars(b, e, day);
  // from_chars stops at the first character that is not part of the number, so p != e turns away
  // "d:3x"; a number too large for an int fails through ec.
  if (ec != std::errc() || p != e || day < 1) return std::nullopt;
  return day;
}

ClaimVerdict JudgeClaim(const std::string& note, int type, int64_t delta, int64_t day,
                        const std::optional<ClaimRecord>& sameDay, const std::optional<ClaimRecord>& before,
                        const std::vector<RewardList>& cycle) {
  ClaimVerdict v;
  v.dayIdx = ParseRewardNote(note);
  if (!v.dayIdx || *v.dayIdx > static_cast<int>(cycle.size())) {
    v.reasons.push_back("login_reward_note");
    v.dayIdx.reset();
    return v;
  }
  const RewardList& rewards = cycle[static_cast<size_t>(*v.dayIdx - 1)];
  if (sameDay) {
    // Several rows of one claim share the day; another cycle day, or more rows than the day pays, is a second claim.
    if (sameDay->dayIdx != *v.dayIdx || sameDay->rows >= static_cast<int>(rewards.size()))
      v.reasons.push_back("login_reward_twice");
    // The day's first row settled the streak, so further rows of that day keep it.
    v.streak = sameDay->streak;
  } else {
    // The cycle starts over after its last day: with 7 days, day 3 is followed by 4 and day 7 by
    // 1. A missed server day does not change the expected cycle day; it only sets the streak back
    // to 1.
    const int expected = !before || before->dayIdx >= static_cast<int>(cycle.size()) ? 1 : before->dayIdx + 1;
    if (*v.dayIdx != expected) v.reasons.push_back("login_reward_order");
    v.streak = before && before->day == day - 1 ? before->streak + 1 : 1;
  }
  bool paid = false;
  for (const RewardEntry& r : rewards)
    if (r.type == type && r.num == delta) paid = true;
  if (!paid) v.reasons.push_back("login_reward_amount");
  return v;
}

RewardState StateOn(const std::optional<ClaimRecord>& latest, int64_t today) {
  RewardState s;
  if (!latest) return s;
  s.day = latest->dayIdx;
  s.claimedToday = latest->day == today;
  s.streak = latest->day >= today - 1 ? latest->streak : 0;
  return s;
}

}  // namespace vq::server
