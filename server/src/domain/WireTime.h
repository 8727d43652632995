// Date-times as the game writes them on the wire and in its tables: "yyyy-MM-dd HH:mm:ss", no zone.
// The server keeps its own clock in UTC and counts seconds since 1970-01-01 00:00:00.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vq::server {

/// "1970-01-01 00:00:00": the game's mark of a time never set.
inline constexpr const char* kUnsetTime = "1970-01-01 00:00:00";

/// Exactly "yyyy-MM-dd HH:mm:ss" with valid fields; anything else (a fraction, a zone, a bare date) is none.
std::optional<int64_t> ParseWireTime(std::string_view text);
/// "yyyy-MM-dd HH:mm:ss" of seconds since 1970.
std::string FormatWireTime(int64_t seconds);
/// "yyyy-MM-dd" of the day that holds the moment.
std::string FormatWireDay(int64_t seconds);
/// Whole days since 1970-01-01 (floor, so moments before 1970 fall on negative days).
int64_t DayNumber(int64_t seconds);
/// Seconds at midnight of day number n.
inline int64_t DayStart(int64_t day) { return day * 86400; }

}  // namespace vq::server
