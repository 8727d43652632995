// The calendar of the daily login rewards, in backend days: which day is claimable, when a streak
// breaks, what each day's item shows, and the countdown to the backend's midnight.
#pragma once
#include <string>

#include "game/data/DateTime.h"

namespace vq::login_reward {

/// Calendar dates (year, month, day) equal.
bool SameDay(DateTime a, DateTime b);
/// Whole calendar days from a's date to b's date.
int64_t DaysBetween(DateTime a, DateTime b);
/// A streak breaks when the backend date is more than one day after the last claim's date.
bool StreakBroken(DateTime lastClaim, DateTime now);

struct DayItemState {
  bool availableIn = false;  // the countdown to the day it can be claimed
  bool buttonEnabled = false;
  bool claimed = false;
};
/// How the item of cycle day dayIdx looks when the last claimed day is last.
DayItemState ItemState(int dayIdx, int last, bool claimedToday);
/// Only the day after the last claimed one, and only when the last claim was not today.
bool CanClaim(int dayIdx, int last, bool claimedToday);
/// "HH:mm:ss" left until the backend's midnight.
std::string CountdownToMidnight(DateTime now);

}  // namespace vq::login_reward
