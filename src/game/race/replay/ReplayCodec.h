// The replay's text form, as the attempt row stores it and the backend receives it: "vqr1:" and the
// base64 of a zlib-compressed record (varints, the time steps as whole microseconds where they are,
// the input as its changes, runs of equal answers). The decoder takes outside data: every size and
// count is bounded and checked, and anything else is refused with a message that says why; a replay
// of another build is refused before anything of it is used.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "game/race/replay/RaceReplay.h"

namespace vq::ReplayCodec {

inline constexpr int FORMAT = 1;
inline constexpr const char* PREFIX = "vqr";

/// Limits of what a decoder accepts.
inline constexpr size_t MAX_TEXT_BYTES = 8u << 20;
inline constexpr size_t MAX_RECORD_BYTES = 32u << 20;
inline constexpr size_t MAX_FRAMES = 1'500'000;      // about 7 hours at 60 frames a second
inline constexpr size_t MAX_CONTROL_CHANGES = 20'000'000;
inline constexpr size_t MAX_COMMANDS = 100'000;
inline constexpr size_t MAX_ANSWERS = 20'000'000;
inline constexpr size_t MAX_BIKES = 8;
inline constexpr size_t MAX_BUILD_ID = 200;

std::string Encode(const RaceReplay& replay);

struct Decoded {
  std::optional<RaceReplay> replay;
  /// Why there is none: not a replay, another format, another build, damaged or out of bounds.
  std::string error;
  /// The build that recorded it, when the text got that far.
  std::string recordedBuild;
};
/// Decodes text; when build is not empty, a replay recorded on another build is refused.
Decoded Decode(const std::string& text, const std::string& build);

}  // namespace vq::ReplayCodec
