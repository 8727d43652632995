/*
 * Counts down to version checks and turns a check's findings into an update hint, leaving the
 * storing of the hint time to the caller.
 */
#include "game/frontend/VersionCheck.h"

#include <algorithm>

namespace vq {

bool VersionCountdown::Tick(int frameMs) {
  checkPopUpdateCd -= frameMs;
  if (checkPopUpdateCd > 0) return false;
  // Successive waits are 3, 6, 12, 24, 48, 96 and then 120 s.
  length = std::min(length * 2, MAX_MS);
  checkPopUpdateCd = length;
  return true;
}

UpdateDecision DecideUpdateHint(bool latest, bool forced, const std::string& storedHintTime, DateTime now) {
  if (latest) return {UpdateHint::UpToDate, std::nullopt};
  if (forced) return {UpdateHint::Forced, std::nullopt};
  const std::optional<DateTime> last = DateTime::Parse(storedHintTime);
  if (!last) return {UpdateHint::Held, now.ToString()};
  constexpr int64_t kTwentyHoursMs = 20LL * 3600 * 1000;
  const int64_t since = now.ms - last->ms;
  // Exactly 20 hours still holds, and so does a stored time in the future, whose difference is
  // negative.
  if (since <= kTwentyHoursMs) return {UpdateHint::Held, std::nullopt};
  return {UpdateHint::Shown, now.ToString()};
}

}  // namespace vq
