// The game's one random source (PCG32), seeded by --seed or the clock, so a headless run repeats exactly.
#pragma once
#include <cstdint>

#include "platform/math/Vector.h"

namespace vq {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextUInt();
  /// Uniform integer in [0, bound) without modulo bias; 0 for bound 0.
  uint32_t Below(uint32_t bound);
  /// Uniform in [0, 1], both ends included.
  float Value();
  /// Changes with every draw: two sources that answer alike have the same fingerprint.
  uint64_t Fingerprint() const { return state_ ^ (inc_ << 1); }

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

class Random {
 public:
  static void InitState(uint64_t seed);
  /// Integer in [min, max) — the maximum is exclusive; min when max <= min.
  static int Range(int min, int maxExclusive);
  /// Float in [min, max], both ends included.
  static float Range(float min, float max);
  static float value();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
};

}  // namespace vq
