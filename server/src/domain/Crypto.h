// Digests and secrets through OpenSSL: the ledger's SHA-1 check value and the device tokens.
#pragma once
#include <string>
#include <string_view>

namespace vq::server {

/// SHA-1 of the bytes as 40 upper-case hexadecimal digits.
std::string Sha1HexUpper(std::string_view bytes);
/// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
/// A fresh device token: 32 bytes from the system's secure random source, as 64 lower-case hex digits.
std::string NewDeviceToken();
/// What is stored for a token: only its SHA-256, so a copy of the store does not give the tokens.
inline std::string TokenHash(std::string_view token) { return Sha256Hex(token); }
/// True when the text is 64 hexadecimal digits, the form NewDeviceToken makes.
bool LooksLikeToken(std::string_view text);

}  // namespace vq::server
