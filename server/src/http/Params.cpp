/*
 * Turns the raw text of a query or form into key and value pairs and reads typed values from them,
 * throwing BadRequest on bad input. Parse splits on '&' and '=' first and decodes afterwards, and
 * each decoded part must pass IsCleanUtf8 before it is kept. The getters look the key up, then
 * check form and range. The "Or" getters use the fallback only for an absent key, so a present but
 * malformed value is still refused.
 */
#include "http/Params.h"

#include <charconv>

#include "domain/WireTime.h"
#include "http/ApiError.h"

namespace vq::server {

namespace {

// -1 marks a character that is no hex digit, which Decode refuses. Letters count from 10, so 'b'
// gives 1 + 10 = 11.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view s, const char* what) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must lie inside the text: in "a%4" the '%' is at 1, and 1 + 2 reaches the size
      // 3, so it is refused before s[i + 2] is read.
      if (i + 2 >= s.size()) throw BadRequest("bad_encoding", std::string("broken percent escape in the ") + what);
      const int hi = HexValue(s[i + 1]);
      const int lo = HexValue(s[i + 2]);
      if (hi < 0 || lo < 0) throw BadRequest("bad_encoding", std::string("broken percent escape in the ") + what);
      out += static_cast<char>(hi * 16 + lo);
      // Stepping over both digits keeps the result from being decoded again: "%2541" becomes
      // "%41", not "A".
      i += 2;
    } else {
      out += c;
    }
  }
  // The check waits for the whole text because one character may span several escapes, as in
  // "%C3%A9".
  if (!IsCleanUtf8(out)) throw BadRequest("bad_encoding", std::string("the ") + what + " is not clean UTF-8 text");
  return out;
}

}  // namespace

std::optional<int64_t> ParseDecimal(std::string_view t) {
  // The longest int64, -9223372036854775808, has 20 characters with its sign.
  if (t.empty() || t.size() > 20) return std::nullopt;
  const size_t digitsFrom = t[0] == '-' ? 1 : 0;
  if (digitsFrom == t.size()) return std::nullopt;
  for (size_t i = digitsFrom; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  int64_t v = 0;
  // The digits are known to be good here, so what can still fail is the range, which from_chars
  // reports through ec.
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

bool IsCleanUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07u;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 2 * 64 + 2 = 130, then
      // 130 * 64 + 44 = 8364, which is U+20AC.
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

Params Params::Parse(std::string_view encoded, const char* what) {
  Params p;
  size_t pos = 0;
  while (pos <= encoded.size() && !encoded.empty()) {
    size_t end = encoded.find('&', pos);
    if (end == std::string_view::npos) end = encoded.size();
    const std::string_view pair = encoded.substr(pos, end - pos);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      // Decoding after the split lets an escaped '&' or '=' be part of a key or value. Without '='
      // the whole pair is the key and the value is empty.
      std::string key = Decode(pair.substr(0, eq), what);
      std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1), what);
      if (key.empty()) throw BadRequest("bad_encoding", std::string("an empty key in the ") + what);
      if (p.find(key)) throw BadRequest("duplicate_key", "\"" + key + "\" is given twice in the " + what);
      p.items_.emplace_back(std::move(key), std::move(value));
    }
    pos = end + 1;
  }
  return p;
}

const std::string* Params::find(std::string_view key) const {
  for (const auto& [k, v] : items_)
    if (k == key) return &v;
  return nullptr;
}

int64_t Params::integer(std::string_view key, int64_t lo, int64_t hi) const {
  const std::string* v = find(key);
  if (!v) throw BadRequest("missing_key", "\"" + std::string(key) + "\" is missing");
  const auto n = ParseDecimal(*v);
  if (!n) throw BadRequest("bad_value", "\"" + std::string(key) + "\" must be a whole number");
  if (*n < lo || *n > hi)
    throw BadRequest("bad_value", "\"" + std::string(key) + "\" must be from " + std::to_string(lo) + " to " +
                                      std::to_string(hi));
  return *n;
}

int64_t Params::integerOr(std::string_view key, int64_t fallback, int64_t lo, int64_t hi) const {
  return has(key) ? integer(key, lo, hi) : fallback;
}

// The bounds are ints, so a value that passed them fits the cast.
int Params::int32(std::string_view key, int lo, int hi) const { return static_cast<int>(integer(key, lo, hi)); }

int Params::int32Or(std::string_view key, int fallback, int lo, int hi) const {
  return has(key) ? int32(key, lo, hi) : fallback;
}

std::string Params::text(std::string_view key, size_t maxBytes) const {
  const std::string* v = find(key);
  if (!v) throw BadRequest("missing_key", "\"" + std::string(key) + "\" is missing");
  if (v->size() > maxBytes)
    throw BadRequest("bad_value", "\"" + std::string(key) + "\" is longer than " + std::to_string(maxBytes) + " bytes");
  return *v;
}

std::string Params::textOr(std::string_view key, size_t maxBytes, std::string fallback) const {
  return has(key) ? text(key, maxBytes) : std::move(fallback);
}

std::string Params::time(std::string_view key) const {
  std::string v = text(key, 19);
  if (!ParseWireTime(v))
    throw BadRequest("bad_value", "\"" + std::string(key) + "\" must be a time \"yyyy-MM-dd HH:mm:ss\"");
  return v;
}

}  // namespace vq::server
