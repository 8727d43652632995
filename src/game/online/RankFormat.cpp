/*
 * Pure functions that turn raw leaderboard values into display text and a scroll offset; they
 * share no state and depend only on their arguments.
 */
#include "game/online/RankFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/config/GameTypes.h"

namespace vq::rank_format {

std::string ScoreText(int score, int levelCode) {
  if (levelCode != static_cast<int>(SinglePlayMode::DISTANCE) && levelCode != static_cast<int>(SinglePlayMode::MARATHON))
    return std::to_string(score);
  // Minutes and seconds wrap at 60 but hours do not: 90000000 ms reads 25:00:00.0.
  const int64_t ms = score;
  const int64_t hours = ms / 3600000, minutes = ms / 60000 % 60, seconds = ms / 1000 % 60, millis = ms % 1000;
  char buf[64];
  if (hours > 0)
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds), static_cast<long long>(millis));
  else
    std::snprintf(buf, sizeof buf, "%02lld:%02lld.%lld", static_cast<long long>(minutes),
                  static_cast<long long>(seconds), static_cast<long long>(millis));
  return buf;
}

std::string AgeText(DateTime now, DateTime when) {
  if (when == DateTime::Epoch()) return "";
  // Ages count elapsed 24-hour spans, not calendar days: 23 hours reads "23 Hours", 47 hours
  // "Yesterday", 48 hours "2 Days Ago". A score later than now gives a negative age and reads "1
  // Minutes".
  const int64_t d = now.ms - when.ms;
  const int64_t days = d / 86400000, hours = d / 3600000, minutes = d / 60000;
  if (days <= 0) {
    if (hours <= 0) return std::to_string(std::max<int64_t>(minutes, 1)) + " Minutes";
    return std::to_string(hours) + " Hours";
  }
  if (days == 1) return "Yesterday";
  return std::to_string(days) + " Days Ago";
}

std::string DerivedName(int64_t uid) {
  // Worked in floating point from the start, so an id at the 64-bit limit cannot overflow, and one below
  // -101 (no player has one, a broken board may) takes no root of a negative number.
  const double a = std::sqrt(std::max(static_cast<double>(uid) + 101, 0.0));
  const double b = std::sqrt(a + 29);
  // The remainder keeps the number below 987654321, so the cast to 32 bits fits even for the
  // largest id. Id 0 gives u6248989.
  const double c = std::fmod(b * 1000000, 987654321);
  return "u" + std::to_string(static_cast<int32_t>(c));
}

float ScrollTarget(int index, int rows, float itemHeight, float viewHeight) {
  // Kept at 0 or more, because clamp needs an upper bound that is not below the lower one when the
  // rows are shorter than the view.
  const float max = std::max(static_cast<float>(rows) * itemHeight - viewHeight, 0.0f);
  // Puts the row's lower edge at the middle of the view. With 20 rows of 100 in a view of 600,
  // index 10 gives 800, index 0 is raised from -200 to 0 and index 19 is cut from 1700 to 1400.
  const float y = itemHeight * static_cast<float>(index) - viewHeight / 2 + itemHeight;
  return std::clamp(y, 0.0f, max);
}

}  // namespace vq::rank_format
