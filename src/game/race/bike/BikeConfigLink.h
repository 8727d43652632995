// The catalogue values and upgrade levels of one bike, read from the configuration catalogue and the
// bike ownership store. Kinds are indexed by their upgrade code (1 "ACCELERATOIN" .. 5 NITRO).
#pragma once
#include <array>

namespace vq::BikeConfigLink {

struct Values {
  bool found = false;  // the catalogue knows the id
  std::array<float, 6> attrInit{};
  std::array<float, 6> attrAdd{};
  std::array<int, 6> levels{};
};

/// The game's catalogue and upgrade store.
Values Read(int cfgId);

}  // namespace vq::BikeConfigLink

namespace vq {

/// Where a race's bike reads its values; a test's race context gives a scripted one.
class BikeCatalogue {
 public:
  virtual ~BikeCatalogue() = default;
  virtual BikeConfigLink::Values Read(int cfgId) const = 0;
};

}  // namespace vq
