/*
 * Turns day names into time ranges and zero-filled tallies, and builds small pieces of SQL text
 * for the stores. DayTally checks both ends through DayBounds, so an end that does not parse
 * throws before a day is entered.
 */
#include "admin/ConsoleSchema.h"

#include "domain/WireTime.h"
#include "http/ApiError.h"

namespace vq::server {

std::pair<std::string, std::string> DayBounds(const std::string& day) {
  const auto start = ParseWireTime(day + " 00:00:00");
  if (!start) throw BadRequest("bad_value", "a day must be \"yyyy-MM-dd\"");
  return {FormatWireTime(*start), FormatWireTime(*start + 86400)};
}

DayTally::DayTally(const std::string& fromDay, const std::string& toDay) {
  const int64_t first = DayNumber(*ParseWireTime(DayBounds(fromDay).first));
  const int64_t last = DayNumber(*ParseWireTime(DayBounds(toDay).first));
  // Stops after 400 days however long the range is; a later day gets an entry only when day() is
  // asked for it.
  for (int64_t d = first; d <= last && d - first < 400; ++d) day(FormatWireDay(DayStart(d)));
}

DayActivity& DayTally::day(const std::string& name) {
  DayActivity& d = days_[name];
  d.day = name;
  return d;
}

std::vector<DayActivity> DayTally::take() {
  std::vector<DayActivity> out;
  // "yyyy-MM-dd" names sort as text in date order, so the days come out oldest first.
  for (auto& [name, d] : days_) out.push_back(std::move(d));
  days_.clear();
  return out;
}

const char* GrowingIdColumn(const std::string& table) {
  if (table == "players") return "uid";
  if (table == "devices" || table == "bookings" || table == "levels" || table == "flags" || table == "analytics" ||
      table == "console_actions")
    return "id";
  return nullptr;
}

std::string ContainsPattern(const std::string& text) {
  std::string out = "%";
  for (const char c : text) {
    // For example, 50% becomes %50\%%, while an empty text gives %%, which matches any string.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

}  // namespace vq::server
