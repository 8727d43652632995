// The addresses the console answers: single addresses or networks ("127.0.0.0/8", "::1", "fd00::/8").
// An IPv4 client seen through an IPv6 socket ("::ffff:10.1.2.3") is matched as the IPv4 address.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::server {

struct AddressRule {
  bool v6 = false;
  std::array<uint8_t, 16> bytes{};  // IPv4 in the first four
  int prefixBits = 0;

  /// "a.b.c.d", "a.b.c.d/n", an IPv6 address, or one with "/n"; none when malformed.
  static std::optional<AddressRule> Parse(const std::string& text);
  bool matches(const AddressRule& address) const;
};

class AddressRules {
 public:
  /// Rules that do not parse are left out (the settings reader refuses them first).
  explicit AddressRules(const std::vector<std::string>& rules);
  /// True when the client's address (as the socket reports it) falls under a rule.
  bool allows(const std::string& address) const;

 private:
  std::vector<AddressRule> rules_;
};

}  // namespace vq::server
