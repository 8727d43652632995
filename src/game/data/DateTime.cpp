/*
 * Converts between calendar fields, text and a signed count of milliseconds from 1970-01-01, with
 * its own calendar arithmetic. Reading goes from Digits through ParseDate and FromParts to
 * DaysFromCivil; writing and the field getters go back through CivilFromDays. Divisions that may
 * meet times before 1970 use FloorDiv, so negative counts land on the right day. Now() asks the
 * system for local time unless an override is set, and that override is shared state with no lock.
 */
#include "game/data/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vq {
namespace {

std::optional<DateTime>& clockOverride() {
  static std::optional<DateTime> fixed;
  return fixed;
}

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last in
  // the shifted year. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int64_t y;
  unsigned m, d;
};

// The inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence
// day 1 of month 1; the final (m <= 2) moves the shifted year 1969 on to 1970.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

// Rounds toward minus infinity where C++ division rounds toward zero: FloorDiv(-1, 1000) is -1,
// not 0. The remainder taken from it is then non-negative for a positive b.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Takes ASCII digits alone, so signs and spaces fail. The caller must have checked that from + n
// lies within the string; after a failure out holds a partial value.
bool Digits(const std::string& s, size_t from, size_t n, int& out) {
  out = 0;
  for (size_t i = from; i < from + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// Looks at the first ten characters and ignores the rest, so callers check the total length. On
// success the fields are also left in y, mo and d for ParseExact to use.
std::optional<DateTime> ParseDate(const std::string& t, int& y, int& mo, int& d) {
  if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  if (!Digits(t, 0, 4, y) || !Digits(t, 5, 2, mo) || !Digits(t, 8, 2, d)) return std::nullopt;
  // The month range is tested before DaysInMonth, which would otherwise index outside its table.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return std::nullopt;
  return DateTime::FromParts(y, mo, d);
}

}  // namespace

DateTime DateTime::Now() {
  if (clockOverride()) return *clockOverride();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const int64_t epochMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(FloorDiv(epochMs, 1000));
  std::tm local{};
  localtime_r(&secs, &local);
  // std::tm stops at whole seconds, so the remaining 0 to 999 ms are added back afterwards.
  return FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec)
      .AddMilliseconds(epochMs - FloorDiv(epochMs, 1000) * 1000);
}

void DateTime::SetClockOverride(std::optional<DateTime> fixed) { clockOverride() = fixed; }

// Does not validate. Hours, minutes and seconds beyond their range carry over, so hour 24 is the
// next midnight, but month must be 1 to 12. Example: 1970-01-02 01:00:00 is 1 day, 25 hours, 1500
// minutes, 90000000 ms.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return DateTime{((days * 24 + hour) * 60 + minute) * 60000 + int64_t{second} * 1000};
}

std::optional<DateTime> DateTime::ParseExact(const std::string& t) {
  int y, mo, d, h, mi, s;
  // The length test comes first and makes the fixed positions below valid to index.
  if (t.size() != 19 || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
  if (!ParseDate(t, y, mo, d)) return std::nullopt;
  if (!Digits(t, 11, 2, h) || !Digits(t, 14, 2, mi) || !Digits(t, 17, 2, s)) return std::nullopt;
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  return FromParts(y, mo, d, h, mi, s);
}

std::optional<DateTime> DateTime::Parse(const std::string& t) {
  if (auto exact = ParseExact(t)) return exact;
  int y, mo, d;
  if (t.size() == 10) return ParseDate(t, y, mo, d);
  return std::nullopt;
}

std::string DateTime::ToString() const {
  // With ms = -1, secs is -1, days -1 and rest 86399, which prints 1969-12-31 23:59:59.
  const int64_t secs = FloorDiv(ms, 1000);
  const int64_t days = FloorDiv(secs, 86400);
  const int64_t rest = secs - days * 86400;
  const Civil c = CivilFromDays(days);
  char buf[64];  // room for any year the 64-bit clock can hold
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(c.y), c.m, c.d,
                static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                static_cast<long long>(rest % 60));
  return buf;
}

int DateTime::Year() const { return static_cast<int>(CivilFromDays(FloorDiv(ms, 86400000)).y); }
int DateTime::Month() const { return static_cast<int>(CivilFromDays(FloorDiv(ms, 86400000)).m); }
int DateTime::Day() const { return static_cast<int>(CivilFromDays(FloorDiv(ms, 86400000)).d); }

}  // namespace vq
