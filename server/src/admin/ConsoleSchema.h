// Shared pieces of the console's two stores: the day bounds its counts use, the tables the health page
// sizes and the nickname search pattern.
#pragma once
#include <string>
#include <map>
#include <utility>
#include <vector>

#include "admin/ConsoleRecords.h"

namespace vq::server {

/// "yyyy-MM-dd" → the first moment of that day and of the next, as stored times; throws a bad request.
std::pair<std::string, std::string> DayBounds(const std::string& day);

/// Collects the counts of the days from `fromDay` to `toDay` as the queries hand them over; every day of
/// the range is there, with zeros where no row came.
class DayTally {
 public:
  DayTally(const std::string& fromDay, const std::string& toDay);
  DayActivity& day(const std::string& name);
  std::vector<DayActivity> take();

 private:
  std::map<std::string, DayActivity> days_;
};

/// The server's tables and the console's, in the order the health page lists them.
inline constexpr const char* kStoreTables[] = {
    "players",         "devices",          "bookings",         "levels",       "best_daily",
    "login_claims",    "flags",            "analytics",        "rate_counters", "console_sessions",
    "console_reviews", "console_actions",  "console_days",     "console_logins"};

/// The id column of a table that only grows, whose highest value stands for its row count (counting
/// would read the whole table); null for the others.
const char* GrowingIdColumn(const std::string& table);

/// The LIKE pattern that finds the text anywhere, with '%', '_' and '\' taken literally (ESCAPE '\').
std::string ContainsPattern(const std::string& text);

/// Column lists and the flag query both stores use (no placeholders in them).
inline constexpr const char* kPlayerColumns = "uid, uname, avatar, exp, gem, coin, dress, created, snapshot_time, flagged";
inline constexpr const char* kLevelColumns =
    "id, uid, device, local_id, level, way_dire, scene, weather, pass, score, duration, bike, boosters, inter_ad, "
    "meters, remain, revive_num, revive_ad, revive_gem, revive_cant, start_time_local, end_time_local, start_time, "
    "end_time, ver, received, flag";
inline constexpr const char* kLevelColumnsOfL =
    "id, l.uid, l.device, l.local_id, l.level, l.way_dire, l.scene, l.weather, l.pass, l.score, l.duration, l.bike, "
    "l.boosters, l.inter_ad, l.meters, l.remain, l.revive_num, l.revive_ad, l.revive_gem, l.revive_cant, "
    "l.start_time_local, l.end_time_local, l.start_time, l.end_time, l.ver, l.received, l.flag";
inline constexpr const char* kFlagSelect =
    "SELECT f.id, f.uid, f.kind, f.row_id, f.reason, f.created, COALESCE(r.verdict, ''), COALESCE(r.reviewer, ''), "
    "COALESCE(r.at, '') FROM flags AS f LEFT JOIN console_reviews AS r ON r.flag_id = f.id ";

}  // namespace vq::server
