// The catalogue values and upgrade levels of one bike, read from the configuration catalogue and the
// bike ownership store. Kinds are indexed by their upgrade code (1 "ACCELERATOIN" .. 5 NITRO).
#pragma once
#include <array>
#include <functional>

namespace vq::BikeConfigLink {

struct Values {
  bool found = false;  // the catalogue knows the id
  std::array<float, 6> attrInit{};
  std::array<float, 6> attrAdd{};
  std::array<int, 6> levels{};
};

Values Read(int cfgId);

/// Replaces the catalogue while a test runs; empty falls back to the real one.
void SetOverride(std::function<Values(int)> f);

}  // namespace vq::BikeConfigLink
