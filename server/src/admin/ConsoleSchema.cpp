#include "admin/ConsoleSchema.h"

#include "domain/WireTime.h"
#include "http/ApiError.h"

namespace vq::server {

std::pair<std::string, std::string> DayBounds(const std::string& day) {
  const auto start = ParseWireTime(day + " 00:00:00");
  if (!start) throw BadRequest("bad_value", "a day must be \"yyyy-MM-dd\"");
  return {FormatWireTime(*start), FormatWireTime(*start + 86400)};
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
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

}  // namespace vq::server
