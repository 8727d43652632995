// The keys and values of a query or of a form body, percent-decoded exactly once. Decoding is strict:
// a broken escape, a key given twice, text that is not UTF-8 or holds a NUL is refused as a bad
// request, and typed getters refuse values that are not what the protocol sends.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::server {

class Params {
 public:
  Params() = default;
  /// Parses "a=1&b=x%20y" (a '+' is a space, as in forms); `what` names the source in errors.
  static Params Parse(std::string_view encoded, const char* what);

  bool has(std::string_view key) const { return find(key) != nullptr; }
  const std::string* find(std::string_view key) const;

  /// Decimal integer within [lo, hi]; throws a bad request naming the key when missing or malformed.
  int64_t integer(std::string_view key, int64_t lo = INT64_MIN, int64_t hi = INT64_MAX) const;
  int64_t integerOr(std::string_view key, int64_t fallback, int64_t lo = INT64_MIN, int64_t hi = INT64_MAX) const;
  int int32(std::string_view key, int lo = INT32_MIN, int hi = INT32_MAX) const;
  int int32Or(std::string_view key, int fallback, int lo = INT32_MIN, int hi = INT32_MAX) const;
  /// Text of at most maxBytes bytes.
  std::string text(std::string_view key, size_t maxBytes) const;
  std::string textOr(std::string_view key, size_t maxBytes, std::string fallback) const;
  /// A "yyyy-MM-dd HH:mm:ss" date-time, returned as it was sent.
  std::string time(std::string_view key) const;

  const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

/// Strict decimal: an optional '-', then digits only, within int64.
std::optional<int64_t> ParseDecimal(std::string_view text);
/// True when the bytes are well-formed UTF-8 without NUL.
bool IsCleanUtf8(std::string_view text);

}  // namespace vq::server
