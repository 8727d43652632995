/*
 * Stateless date arithmetic on the times and day indexes that the login-reward panel and its items
 * pass in.
 */
#include "game/online/LoginRewardRules.h"

#include <cstdio>

namespace vq::login_reward {
namespace {
constexpr int64_t kDayMs = 86400000;
// Rounds down before 1970 too: -1 ms is day -1, where plain division would give 0.
int64_t DayNumber(DateTime t) { return t.ms >= 0 ? t.ms / kDayMs : -((-t.ms + kDayMs - 1) / kDayMs); }
}  // namespace

bool SameDay(DateTime a, DateTime b) { return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day(); }

int64_t DaysBetween(DateTime a, DateTime b) { return DayNumber(b) - DayNumber(a); }

bool StreakBroken(DateTime lastClaim, DateTime now) { return DaysBetween(lastClaim, now) > 1; }

// With last = 3 and nothing claimed today, day 4 is enabled and day 5 counts down; once today is
// claimed, buttons stop at 3 and day 4 counts down.
DayItemState ItemState(int dayIdx, int last, bool claimedToday) {
  DayItemState s;
  s.availableIn = dayIdx == (claimedToday ? last + 1 : last + 2);
  s.buttonEnabled = dayIdx <= (claimedToday ? last : last + 1);
  s.claimed = dayIdx <= last;
  return s;
}

bool CanClaim(int dayIdx, int last, bool claimedToday) { return !claimedToday && dayIdx == last + 1; }

std::string CountdownToMidnight(DateTime now) {
  const int64_t intoDay = now.ms - DayNumber(now) * kDayMs;
  const int64_t left = (kDayMs - intoDay) / 1000;
  char buf[32];
  // Exactly at midnight left is 86400 s, which % 24 shows as 00:00:00; one millisecond later it
  // reads 23:59:59.
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600 % 24),
                static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
  return buf;
}

}  // namespace vq::login_reward
