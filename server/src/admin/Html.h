// Writing HTML where every value is escaped unless it is markup we wrote ourselves: literal markup is
// marked with the _html suffix, and anything else handed to HtmlOut (names, notes, numbers) is escaped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::server {

/// Markup written in our own source, trusted as it stands.
struct Markup {
  std::string_view text;
};

inline namespace html_literals {
constexpr Markup operator""_html(const char* s, size_t n) { return Markup{std::string_view(s, n)}; }
}  // namespace html_literals

/// The text with & < > " ' replaced by character references, safe in element content and quoted attributes.
std::string EscapeHtml(std::string_view text);
/// Percent-encodes everything but unreserved characters, for a query value inside a link.
std::string EncodeUrlComponent(std::string_view text);
/// "/admin/player?uid=7&ledger_before=12", values percent-encoded; pairs with an empty value are left out.
std::string LinkTo(std::string_view path, const std::vector<std::pair<std::string, std::string>>& query = {});
/// JSON text safe inside a <script type="application/json"> element: '<', '>' and '&' as \u escapes.
std::string JsonForScript(const std::string& json);

class HtmlOut {
 public:
  HtmlOut& operator<<(Markup m) {
    out_.append(m.text);
    return *this;
  }
  HtmlOut& operator<<(std::string_view text);
  HtmlOut& operator<<(const std::string& text) { return *this << std::string_view(text); }
  HtmlOut& operator<<(const char* text) { return *this << std::string_view(text); }
  HtmlOut& operator<<(int64_t n);
  HtmlOut& operator<<(int n) { return *this << static_cast<int64_t>(n); }
  /// A fragment another HtmlOut built (already escaped).
  HtmlOut& operator<<(const HtmlOut& fragment) {
    out_ += fragment.out_;
    return *this;
  }

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace vq::server
