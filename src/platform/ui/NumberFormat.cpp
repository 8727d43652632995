/*
 * Turns doubles into display text and reads such text back. Rounding is done on decimal digit
 * characters, not with floating-point arithmetic. ToString answers non-finite values itself and
 * sends the rest by format; Standard and Custom both take their digits from RoundDecimal, add
 * commas through Group and ask AllZero whether the minus sign must go. Compose cuts a pattern into
 * literal text and items and passes each item's value to ToString. TryParse works on its own and
 * shares nothing with the formatting side.
 */
#include "platform/ui/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vq {
namespace {

/// The exact decimal digits of |v| rounded half away from zero to `decimals` places:
/// integer digits and fraction digits, without sign. Works in buffers on the stack: the HUD formats
/// numbers every frame, and the exact expansion is longer than a short string holds.
void RoundDecimal(double v, int decimals, std::string& intPart, std::string& fracPart) {
  // The limit of 150 matches the spare room in the digits array below, so the padding loop cannot
  // run past its end.
  decimals = std::clamp(decimals, 0, 150);
  char buf[512];
  // glibc prints the exact binary value, so rounding here sees the true digits.
  const int n = std::clamp(std::snprintf(buf, sizeof buf, "%.60f", std::abs(v)), 0, static_cast<int>(sizeof buf) - 1);
  const char* dot = static_cast<const char*>(std::memchr(buf, '.', static_cast<size_t>(n)));
  const int intLen = dot ? static_cast<int>(dot - buf) : n;
  const char* frac = dot ? dot + 1 : buf + n;
  const int fracLen = dot ? n - intLen - 1 : 0;
  // A leading zero takes the carry of a rounding such as 9.99 -> 10.0.
  char digits[1 + sizeof buf + 150];
  int len = 0;
  digits[len++] = '0';
  for (int i = 0; i < intLen; ++i) digits[len++] = buf[i];
  for (int i = 0; i < decimals; ++i) digits[len++] = i < fracLen ? frac[i] : '0';
  // Only the first dropped digit decides, and the sign is already gone, so halves move away from
  // zero: 2.5 to no decimals gives 3. The carry runs left through nines and stops at the first
  // other digit.
  if (decimals < fracLen && frac[decimals] >= '5')
    for (int i = len - 1; i >= 0; --i) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
    }
  const int whole = len - decimals;
  // Leading zeros are dropped but the last integer digit stays, so 0.5 yields "0" and "5" rather
  // than an empty integer part.
  int first = 0;
  while (first < whole - 1 && digits[first] == '0') ++first;
  intPart.assign(digits + first, static_cast<size_t>(whole - first));
  fracPart.assign(digits + whole, static_cast<size_t>(decimals));
}

// A comma follows a digit when the count of digits still to come is a multiple of three. For
// "1234567" that is after the 1 (six left) and after the 4 (three left), giving "1,234,567".
std::string Group(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[static_cast<size_t>(i)];
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

bool AllZero(const std::string& a, const std::string& b) {
  return a.find_first_not_of('0') == std::string::npos && b.find_first_not_of('0') == std::string::npos;
}

std::string Standard(double v, char kind, int precision) {
  std::string ip, fp;
  // Here precision is a minimum width, not a number of decimals. The sign is added after the
  // padding and does not count toward the width, so -7 with precision 3 becomes "-007".
  if (kind == 'D') {
    RoundDecimal(v, 0, ip, fp);
    if (static_cast<int>(ip.size()) < precision) ip.insert(0, static_cast<size_t>(precision) - ip.size(), '0');
    return (v < 0 && !AllZero(ip, fp) ? "-" : "") + ip;
  }
  RoundDecimal(v, precision, ip, fp);
  std::string s = kind == 'N' ? Group(ip) : ip;
  if (precision > 0) s += "." + fp;
  // The sign is judged on the rounded digits: -0.004 to two decimals is all zeros and shows as
  // "0.00".
  return (v < 0 && !AllZero(ip, fp) ? "-" : "") + s;
}

std::string Custom(double v, std::string_view f) {
  // Literal text before the first and after the last placeholder is kept as it is.
  size_t first = f.find_first_of("0#.,"), last = f.find_last_of("0#.,");
  if (first == std::string_view::npos) return std::string(f);
  std::string prefix(f.substr(0, first)), suffix(f.substr(last + 1));
  std::string_view body = f.substr(first, last - first + 1);
  size_t dot = body.find('.');
  std::string_view ib = body.substr(0, dot), fb = dot == std::string_view::npos ? "" : body.substr(dot + 1);
  int minInt = 0, minFrac = 0, maxFrac = 0;
  bool grouping = false;
  for (char c : ib) {
    if (c == '0') ++minInt;
    if (c == ',') grouping = true;
  }
  // Grouping needs a digit placeholder after the comma; trailing commas would scale, which we never use.
  if (grouping && ib.back() == ',') grouping = false;
  for (char c : fb) {
    // A '0' makes each place up to it required, including earlier '#' places, so "0.#0" always
    // shows two decimals.
    if (c == '0') { ++maxFrac; minFrac = maxFrac; }
    if (c == '#') ++maxFrac;
  }
  std::string ip, fp;
  RoundDecimal(v, maxFrac, ip, fp);
  bool zero = AllZero(ip, fp);
  while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
  // Without a '0' before the point, a zero integer part vanishes: 0.5 in "#.##" gives ".5".
  if (ip == "0" && minInt == 0) ip.clear();
  // Padding comes before grouping so that the added zeros are grouped too: 12 in "0,000" becomes
  // "0012" and then "0,012".
  if (static_cast<int>(ip.size()) < minInt) ip.insert(0, static_cast<size_t>(minInt) - ip.size(), '0');
  std::string s = grouping ? Group(ip) : ip;
  if (!fp.empty()) s += "." + fp;
  // The minus sign goes between the literal prefix and the digits, so -5 in "$0" gives "$-5".
  return prefix + (v < 0 && !zero ? "-" : "") + s + suffix;
}

}  // namespace

std::string NumberFormat::ToString(double v, std::string_view f) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (f.empty()) f = "G";
  char k = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
  bool standard = (k == 'N' || k == 'F' || k == 'D' || k == 'G') &&
                  (f.size() == 1 || (f.size() <= 3 && std::isdigit(static_cast<unsigned char>(f[1]))));
  if (standard) {
    int precision = f.size() > 1 ? std::atoi(std::string(f.substr(1)).c_str()) : (k == 'D' ? 0 : 2);
    if (k == 'G') {
      // The shortest form that reads back the same, as a plain number shows.
      char buf[64];
      for (int p = 1; p <= 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*g", p, v);
        if (std::strtod(buf, nullptr) == v) break;
      }
      std::string s = buf;
      return s == "-0" ? "0" : s;
    }
    return Standard(v, k, precision);
  }
  return Custom(v, f);
}

// Doubled braces are tested first, so they come out as one literal brace and never open an item.
// For the values 5 and 9, "{0:00}:{1:00}" gives "05:09".
std::string NumberFormat::Compose(std::string_view pattern, const std::vector<double>& values) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') { out += '{'; ++i; continue; }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') { out += '}'; ++i; continue; }
    if (c != '{') { out += c; continue; }
    size_t close = pattern.find('}', i);
    // An item that is never closed is copied out as it stands, and the scan ends there.
    if (close == std::string_view::npos) { out += pattern.substr(i); break; }
    std::string_view item = pattern.substr(i + 1, close - i - 1);
    size_t colon = item.find(':');
    int index = std::atoi(std::string(item.substr(0, colon)).c_str());
    std::string_view fmt = colon == std::string_view::npos ? "" : item.substr(colon + 1);
    // An index with no value behind it adds nothing to the output.
    if (index >= 0 && index < static_cast<int>(values.size())) out += ToString(values[static_cast<size_t>(index)], fmt);
    i = close;
  }
  return out;
}

// Copies sign, digits and point into a buffer without commas, then converts that. A rejected
// character leaves out untouched, but a number too large for a double returns false after out has
// been set to infinity.
bool NumberFormat::TryParse(std::string_view text, double& out) {
  std::string clean;
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t end = text.size();
  while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  text = text.substr(i, end - i);
  if (text.empty()) return false;
  bool digits = false, dot = false;
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if ((c == '-' || c == '+') && k == 0) { clean += c; continue; }
    if (std::isdigit(static_cast<unsigned char>(c))) { clean += c; digits = true; continue; }
    // Commas are skipped after the first digit and before the point, with no check of group size,
    // so "1,234" and "12,34" both read as 1234.
    if (c == ',' && !dot && digits) continue;
    if (c == '.' && !dot) { clean += c; dot = true; continue; }
    return false;
  }
  // A sign or a point alone passes the loop, so at least one digit is required here.
  if (!digits) return false;
  out = std::strtod(clean.c_str(), nullptr);
  return std::isfinite(out);
}

}  // namespace vq
