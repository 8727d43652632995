// A wall-clock date and time to the millisecond, without a time zone, as the database and the backend
// write it: "yyyy-MM-dd HH:mm:ss". The device's local clock and the backend's clock are both kept in it.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace vq {

struct DateTime {
  static constexpr const char* DateFormat = "yyyy-MM-dd HH:mm:ss";
  static constexpr const char* INIT_DATE = "1970-01-01";

  /// Milliseconds since 1970-01-01 00:00:00 of the same wall clock.
  int64_t ms = 0;

  /// 1970-01-01 00:00:00, the mark of a time never set.
  static DateTime Epoch() { return DateTime{}; }
  /// The device's local time now (or the test clock, when one is set).
  static DateTime Now();
  /// Makes Now() answer a fixed time (tests); none goes back to the real clock.
  static void SetClockOverride(std::optional<DateTime> fixed);
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  /// Exactly "yyyy-MM-dd HH:mm:ss" with valid fields; anything else (a fraction, a zone, spaces) is none.
  static std::optional<DateTime> ParseExact(const std::string& text);
  /// ParseExact, or a bare date "yyyy-MM-dd" read as its midnight.
  static std::optional<DateTime> Parse(const std::string& text);
  /// "yyyy-MM-dd HH:mm:ss"; the milliseconds are dropped.
  std::string ToString() const;

  DateTime AddMilliseconds(int64_t d) const { return DateTime{ms + d}; }
  DateTime AddSeconds(int64_t s) const { return AddMilliseconds(s * 1000); }
  DateTime AddHours(int64_t h) const { return AddSeconds(h * 3600); }
  DateTime AddDays(int64_t d) const { return AddHours(d * 24); }

  int Year() const;
  int Month() const;
  /// Day of the month, 1 to 31.
  int Day() const;

  auto operator<=>(const DateTime&) const = default;
};

}  // namespace vq
