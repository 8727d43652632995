/*
 * Writes text as a quoted JSON string in one pass, escaping only quotes, backslashes and control
 * characters; other bytes are copied unchanged.
 */
#include "http/JsonText.h"

namespace vq::server {

void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace vq::server
