// Deflate (zlib format) and base64, for compact text columns and form values. The decoders take
// outside data: they bound what they produce and answer nothing for anything malformed.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq::Compression {

/// The bytes compressed at the best level, in the zlib format.
std::string Deflate(std::string_view bytes);
/// The bytes of a zlib stream; nothing when it is not one, is cut short, has bytes after its end, or
/// would inflate to more than maxBytes.
std::optional<std::string> Inflate(std::string_view data, size_t maxBytes);

/// Standard base64 (RFC 4648, with "=" padding).
std::string Base64Encode(std::string_view bytes);
/// Nothing for text that is not padded standard base64 (no spaces, no line breaks).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace vq::Compression
