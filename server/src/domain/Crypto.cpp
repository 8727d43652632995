/*
 * Wraps OpenSSL's digests and random source and gives their bytes as hexadecimal text. SHA-1 and
 * SHA-256 share Digest and differ only in algorithm and digit table. A failing OpenSSL call
 * throws, so callers never see a partial result.
 */
#include "domain/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace vq::server {

namespace {

std::string Hex(const unsigned char* p, size_t n, const char* digits) {
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // High half first: the byte 0xA7 becomes "A7".
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

std::string Digest(std::string_view bytes, const EVP_MD* md, const char* digits) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out, &len, md, nullptr) != 1) throw std::runtime_error("digest failed");
  return Hex(out, len, digits);
}

constexpr const char* kUpper = "0123456789ABCDEF";
constexpr const char* kLower = "0123456789abcdef";

}  // namespace

std::string Sha1HexUpper(std::string_view bytes) { return Digest(bytes, EVP_sha1(), kUpper); }

std::string Sha256Hex(std::string_view bytes) { return Digest(bytes, EVP_sha256(), kLower); }

std::string NewDeviceToken() {
  unsigned char raw[32];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no secure random bytes");
  return Hex(raw, sizeof raw, kLower);
}

// Tests the form only, in either letter case; whether the token exists is for a store lookup to
// say.
bool LooksLikeToken(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace vq::server
