/*
 * Turns texts for addresses and networks into byte prefixes and tests client addresses against
 * them. Rules and clients go through the same ParseAddress, so both reach the bit comparison in
 * one form. The rule list is filled once, in the constructor, and an empty list admits nobody.
 */
#include "admin/AddressRules.h"

#include <arpa/inet.h>

#include <cstring>

#include "http/Params.h"

namespace vq::server {

namespace {

std::optional<AddressRule> ParseAddress(const std::string& text) {
  AddressRule r;
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    std::memcpy(r.bytes.data(), &v4, 4);
    r.prefixBits = 32;
    return r;
  }
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return std::nullopt;
  std::memcpy(r.bytes.data(), &v6, 16);
  static constexpr uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::memcmp(r.bytes.data(), kMapped, 12) == 0) {
    std::memmove(r.bytes.data(), r.bytes.data() + 12, 4);
    std::memset(r.bytes.data() + 4, 0, 12);
    r.prefixBits = 32;
    return r;
  }
  r.v6 = true;
  r.prefixBits = 128;
  return r;
}

}  // namespace

std::optional<AddressRule> AddressRule::Parse(const std::string& text) {
  const size_t slash = text.find('/');
  auto r = ParseAddress(text.substr(0, slash));
  if (!r || slash == std::string::npos) return r;
  const auto bits = ParseDecimal(text.substr(slash + 1));
  if (!bits || *bits < 0 || *bits > r->prefixBits) return std::nullopt;
  r->prefixBits = static_cast<int>(*bits);
  return r;
}

bool AddressRule::matches(const AddressRule& a) const {
  if (a.v6 != v6) return false;
  const int whole = prefixBits / 8;
  if (std::memcmp(bytes.data(), a.bytes.data(), static_cast<size_t>(whole)) != 0) return false;
  const int rest = prefixBits % 8;
  // A full-length prefix must stop here: at 128 bits, whole is 16, one past the last byte.
  if (rest == 0) return true;
  const auto mask = static_cast<uint8_t>(0xff << (8 - rest));
  return (bytes[static_cast<size_t>(whole)] & mask) == (a.bytes[static_cast<size_t>(whole)] & mask);
}

AddressRules::AddressRules(const std::vector<std::string>& rules) {
  for (const std::string& text : rules)
    if (auto r = AddressRule::Parse(text)) rules_.push_back(*r);
}

bool AddressRules::allows(const std::string& address) const {
  const auto a = ParseAddress(address);
  if (!a) return false;
  for (const AddressRule& r : rules_)
    if (r.matches(*a)) return true;
  return false;
}

}  // namespace vq::server
