/*
 * Prints the lowest and highest cruising speed for twenty combinations of wheel weight, mass and
 * mode, after eight seconds of settling. It checks nothing and is skipped unless PROBE is set in
 * the environment.
 */
#include <cmath>
#include <cstdlib>

#include "BikeRig.h"

namespace vq::test {
namespace {
class Probe : public BikeRig {};
TEST_F(Probe, Cruise) {
  if (!getenv("PROBE")) GTEST_SKIP();
  for (float w : {1000.f, 600.f, 400.f, 250.f, 150.f}) {
    for (float m : {400.f, 800.f}) {
      for (int md : {9901, 9902}) {
        mode = md;
        BikeSpec s;
        s.wheelWeight = w;
        s.mass = m;
        SpawnBike(false, s);
        Seconds(8);
        float lo = 1e9f, hi = 0;
        for (int i = 0; i < 1000; ++i) {
          Steps(1);
          lo = std::fmin(lo, bike->speed);
          hi = std::fmax(hi, bike->speed);
        }
        printf("w=%.0f m=%.0f mode=%d lo=%.1f hi=%.1f\n", w, m, md, lo, hi);
        // The old bike is removed before the next is spawned.
        Destroy(bike->gameObject());
        Steps(1);
      }
    }
  }
}
}  // namespace
}  // namespace vq::test
