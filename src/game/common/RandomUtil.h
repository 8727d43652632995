// Weighted choice over the game's random source.
#pragma once
#include <vector>

namespace vq {

class RandomUtil {
 public:
  /// An index drawn with probability weight / sum: draw a in [0, sum) and return the first index whose
  /// running total exceeds a. Negative weights count as 0; an empty or all-zero list answers -1.
  static int rand(const std::vector<int>& weights);
};

}  // namespace vq
