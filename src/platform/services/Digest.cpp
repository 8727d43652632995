/*
 * Hashes a string with OpenSSL's SHA-1 and spells the 20 bytes as 40 uppercase hex digits,
 * throwing when the digest call fails.
 */
#include "platform/services/Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace vq::Digest {

std::string Sha1HexUpper(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha1(), nullptr) != 1)
    throw std::runtime_error("SHA-1 digest failed");
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: 0x4B becomes "4B".
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

}  // namespace vq::Digest
