// Message digests through OpenSSL's EVP interface.
#pragma once
#include <string>

namespace vq::Digest {

/// SHA-1 of the bytes of text as 40 upper-case hexadecimal digits.
std::string Sha1HexUpper(const std::string& text);

}  // namespace vq::Digest
