// A digest of the state a race is judged by (the session's clock, state and score, the bike's body and
// distance, the rider's near misses, every traffic car's place, the game's random source), so a
// replay can tell the first moment it plays out differently from the recording.
#pragma once
#include <cstdint>

namespace vq {

class RaceContext;

namespace RaceDigest {
uint32_t Of(const RaceContext& race);
}

}  // namespace vq
