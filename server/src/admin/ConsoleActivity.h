// The figures per server day for the activity page. Days are counted by when rows arrived, so a day
// that is over never changes: it is counted from the tables once, kept, and read back after that; only
// today is counted on every view. Counting reads outside any write, so the game's writers never wait.
#pragma once
#include <cstdint>
#include <vector>

#include "admin/ConsoleStore.h"

namespace vq::server {

/// The last `days` days up to the day of `now` (seconds), oldest first, every day present.
std::vector<DayActivity> ActivityDays(ConsoleStore& store, int64_t now, int days);

/// Seconds after midnight before a day counts as over (reports stamped before it may still be committing).
inline constexpr int64_t kDaySettleSeconds = 300;

}  // namespace vq::server
