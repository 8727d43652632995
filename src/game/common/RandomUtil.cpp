/*
 * Picks an index at random in proportion to integer weights, with one draw and a walk over running
 * totals.
 */
#include "game/common/RandomUtil.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/services/Log.h"

namespace vq {

int RandomUtil::rand(const std::vector<int>& weights) {
  long long sum = 0;
  for (int w : weights) sum += std::max(0, w);
  if (sum <= 0) {
    Log::warn("RandomUtil.rand: no positive weight");
    return -1;
  }
  const int a = Random::Range(0, static_cast<int>(std::min<long long>(sum, 0x7fffffff)));
  long long total = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    total += std::max(0, weights[i]);
    // Weights {2, 0, 3} give a from 0 to 4; a = 2 passes index 1, whose total stays 2, and returns
    // 2.
    if (total > a) return static_cast<int>(i);
  }
  return static_cast<int>(weights.size()) - 1;
}

}  // namespace vq
