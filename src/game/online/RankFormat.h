// How a leaderboard row reads: score or race time, the age of the score, the name of a player without a
// nickname, and where the list scrolls to show the player's own row.
#pragma once
#include <cstdint>
#include <string>

#include "game/data/DateTime.h"

namespace vq::rank_format {

/// The score as a plain integer; for DISTANCE and MARATHON a time in milliseconds: "mm:ss.f" with the
/// milliseconds as a plain number (83456 reads 01:23.456, 307009 reads 05:07.9), hours in front from an
/// hour on (3723004 reads 01:02:03.4).
std::string ScoreText(int score, int levelCode);
/// "N Minutes" (at least 1), "N Hours", "Yesterday" or "N Days Ago" from when to now; empty when the
/// row's own time is unknown.
std::string AgeText(DateTime now, DateTime when);
/// "u" and a number derived from the id, for a row without a nickname (12345 gives u11855869).
std::string DerivedName(int64_t uid);
/// The content offset that brings row `index` into view: itemHeight × index − view / 2 + itemHeight,
/// clamped to 0 … max(rows × itemHeight − view, 0).
float ScrollTarget(int index, int rows, float itemHeight, float viewHeight);

}  // namespace vq::rank_format
