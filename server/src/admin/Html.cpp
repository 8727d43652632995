/*
 * Builds the text that console pages are made of: escaped HTML, links and JSON for script
 * elements. HtmlOut appends to one string and sends text through EscapeHtml, so a fragment must be
 * added as an HtmlOut, or it would be escaped twice.
 */
#include "admin/Html.h"

namespace vq::server {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string EncodeUrlComponent(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Unsigned, so that the shift gives an index from 0 to 15 for bytes above 0x7f too; the two
    // bytes C3 A9 become %C3%A9.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string LinkTo(std::string_view path, const std::vector<std::pair<std::string, std::string>>& query) {
  std::string out(path);
  char sep = '?';
  for (const auto& [k, v] : query) {
    // Skipping leaves the separator alone, so the first pair actually written still gets the
    // question mark.
    if (v.empty()) continue;
    out += sep;
    out += EncodeUrlComponent(k);
    out += '=';
    out += EncodeUrlComponent(v);
    sep = '&';
  }
  return out;
}

std::string JsonForScript(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (const char c : json) {
    if (c == '<')
      out += "\\u003c";
    else if (c == '>')
      out += "\\u003e";
    else if (c == '&')
      out += "\\u0026";
    else
      out += c;
  }
  return out;
}

HtmlOut& HtmlOut::operator<<(std::string_view text) {
  out_ += EscapeHtml(text);
  return *this;
}

HtmlOut& HtmlOut::operator<<(int64_t n) {
  out_ += std::to_string(n);
  return *this;
}

}  // namespace vq::server
