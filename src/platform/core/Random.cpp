/*
 * Draws random numbers from the current engine's source, or from a shared fallback when there is
 * no engine. Every helper advances that one state, so an added or dropped draw shifts all later
 * results.
 */
#include "platform/core/Random.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace vq {

void RandomSource::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to reach its full period.
  inc_ = (seed << 1u) | 1u;
  NextUInt();
  state_ += seed;
  NextUInt();
}

uint32_t RandomSource::NextUInt() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask keeps the left shift below 32 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

uint32_t RandomSource::Below(uint32_t bound) {
  if (bound == 0) return 0;
  // This is 2^32 mod bound. For bound 6 it is 4, so draws 0 to 3 are rejected and the rest divide
  // evenly among the six results.
  uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    uint32_t r = NextUInt();
    if (r >= threshold) return r % bound;
  }
}

// Keeps 24 bits, which a float holds exactly; the largest, 2^24 - 1, gives exactly 1.
float RandomSource::Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

namespace {
RandomSource& source() {
  static RandomSource fallback;
  Engine* e = Engine::current();
  return e ? e->random() : fallback;
}
}  // namespace

void Random::InitState(uint64_t seed) { source().Seed(seed); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Subtracting in 64 bits avoids overflow when the range spans more than an int can hold.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<int64_t>(source().Below(span)));
}

float Random::Range(float min, float max) { return min + (max - min) * source().Value(); }
float Random::value() { return source().Value(); }

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 v = insideUnitSphere();
    // Points within 0.01 of the centre are redrawn, as too short to normalize reliably.
    if (v.sqrMagnitude() > 1e-4f) return v.normalized();
  }
}

}  // namespace vq
