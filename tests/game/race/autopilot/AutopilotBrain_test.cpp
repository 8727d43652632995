/*
 * Checks the autopilot's choice of line, brake and nitro, on single hand-made views and over
 * simulated rides of ten kilometres. In a ride the toy road shows the brain the traffic at each
 * step, applies the returned command to a simple bike, moves the cars and counts crashes and near
 * misses. Seeds are given to both the traffic and the brain, so a failing ride can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/race/autopilot/AutopilotBrain.h"
#include "platform/core/Random.h"

namespace vq {
namespace {

/// A small kinematic road: four lanes, a car spawned every 40 to 60 m of the bike's travel, a bike
/// whose sideways motion follows the steering with some lag. Enough to see whether the autopilot's lines
/// keep it out of the cars.
struct ToyRoad {
  static constexpr float DT = 1.0f / 60.0f;
  std::vector<float> lanes{-5.25f, -1.75f, 1.75f, 5.25f};
  bool twoWay = false;
  RandomSource rnd;
  float x = 1.75f, vx = 0, z = 0, vz = 60;
  // Velocities are in units per second and 1.5 times that is km/h, so this is 200 km/h, about
  // 133.3 units.
  float top = 200 / 1.5f;
  std::vector<TrafficCar> cars;
  // Runs parallel to cars: an entry added to or removed from one list must be added to or removed
  // from the other.
  std::vector<bool> passed;
  float nextSpawn = 50;
  int crashes = 0, nearMisses = 0, nitroFrames = 0, frames = 0;
  float wrongSide = 0;

  explicit ToyRoad(uint64_t seed, bool two = false) : twoWay(two), rnd(seed) {}

  void Spawn() {
    TrafficCar c;
    c.x = lanes[rnd.Below(static_cast<uint32_t>(lanes.size()))];
    c.z = z + 260;
    const float s = 20 + rnd.Value() * 25;
    c.speedZ = (twoWay && c.x < 0) ? -s : s;
    cars.push_back(c);
    passed.push_back(false);
  }

  void Step(AutopilotBrain& brain) {
    AutopilotView v{x, z, vx, vz, vz * 1.5f, top * 1.5f, 100, twoWay, lanes, cars};
    const AutopilotCommand cmd = brain.Think(v, DT);
    ++frames;
    if (cmd.nitro) ++nitroFrames;
    // The pull of 4 × vx against the steering gives the lag; full steering levels off at 28 / 4 =
    // 7 units per second.
    vx += (cmd.steer * 28 - vx * 4) * DT;
    x = std::clamp(x + vx * DT, -7.0f, 7.0f);
    const float limit = cmd.nitro ? top * 1.2f : top;
    if (cmd.brake) vz = std::max(10.0f, vz - 40 * DT);
    else if (cmd.throttle) vz = std::min(limit, vz + 15 * DT);
    z += vz * DT;
    if (twoWay && x < 0) wrongSide += DT;
    for (size_t i = 0; i < cars.size(); ++i) {
      TrafficCar& c = cars[i];
      c.z += c.speedZ * DT;
      const float dx = std::fabs(c.x - x), dz = std::fabs(c.z - z);
      // Both half sizes are added up, so this is an overlap of two boxes; 0.45 and 1.1 are the
      // bike's share.
      if (dx < c.halfWidth + 0.45f && dz < c.halfLength + 1.1f) {
        ++crashes;
        // The road is emptied so that one accident counts once. The step must end here, since the
        // loop's car reference no longer exists.
        cars.clear();
        passed.clear();
        vz = 40 / 1.5f;
        return;
      }
      if (!passed[i] && c.z < z) {
        passed[i] = true;
        // What is left of dx after both half widths is the gap between the sides; under 1 unit
        // counts as a near miss.
        if (dx - c.halfWidth - 0.45f < 1.0f) ++nearMisses;
      }
    }
    // Walks backwards, so an erase shifts only entries already looked at.
    for (size_t i = cars.size(); i-- > 0;)
      if (cars[i].z < z - 40) {
        cars.erase(cars.begin() + static_cast<long>(i));
        passed.erase(passed.begin() + static_cast<long>(i));
      }
    nextSpawn -= vz * DT;
    if (nextSpawn <= 0) {
      Spawn();
      // Gives 96 to 144 units between spawns.
      nextSpawn = (40 + rnd.Value() * 20) * 2.4f;  // metres to world units
    }
  }

  // The frame limit, about 55 minutes of riding, ends a ride that makes no progress; the careful
  // test then fails on the distance.
  void RideTo(AutopilotBrain& brain, float units) {
    while (z < units && frames < 200000) Step(brain);
  }
};

constexpr float TEN_KM = 10000 * 2.4f;

TEST(AutopilotBrain, CarefulRiderFinishesADistanceRaceWithoutCrashing) {
  for (uint64_t seed : {1u, 7u, 42u}) {
    for (bool twoWay : {false, true}) {
      ToyRoad road(seed, twoWay);
      AutopilotBrain brain(AutoplayStyle::Careful, seed);
      road.RideTo(brain, TEN_KM);
      EXPECT_EQ(road.crashes, 0) << "seed " << seed << " two-way " << twoWay;
      EXPECT_GE(road.z, TEN_KM);
      EXPECT_GT(road.nitroFrames, 0) << "uses nitro on a clear road";
      if (twoWay) {
        EXPECT_LT(road.wrongSide, 5.0f) << "keeps out of the oncoming lanes";
      }
    }
  }
}

TEST(AutopilotBrain, RiskyRiderHuntsNearMisses) {
  int riskyMisses = 0, carefulMisses = 0, riskyCrashes = 0;
  for (uint64_t seed : {3u, 11u, 99u}) {
    ToyRoad risky(seed), careful(seed);
    AutopilotBrain a(AutoplayStyle::Risky, seed), b(AutoplayStyle::Careful, seed);
    risky.RideTo(a, TEN_KM);
    careful.RideTo(b, TEN_KM);
    riskyMisses += risky.nearMisses;
    carefulMisses += careful.nearMisses;
    riskyCrashes += risky.crashes;
    EXPECT_GT(risky.nitroFrames * 2, risky.frames) << "keeps the nitro lit most of the way";
  }
  // The extra 20 keeps the comparison meaningful when the careful rider has almost no near misses.
  EXPECT_GT(riskyMisses, 2 * carefulMisses + 20);
  EXPECT_LT(riskyCrashes, 30) << "risky, not reckless";
}

TEST(AutopilotBrain, BrakesWhenEveryLineIsBlocked) {
  AutopilotBrain brain(AutoplayStyle::Careful, 1);
  AutopilotView v;
  v.x = 1.75f;
  v.vz = 100;
  v.speed = 150;
  v.powerShift = 100;
  v.laneX = {-5.25f, -1.75f, 1.75f, 5.25f};
  // Each car is 60 ahead and the bike closes at 100 - 20 = 80, which leaves 0.75 s and no free
  // lane.
  for (float lx : v.laneX) v.cars.push_back({lx, 60, 20});
  const AutopilotCommand c = brain.Think(v, 1.0f / 60);
  EXPECT_TRUE(c.brake);
  EXPECT_FALSE(c.throttle);
  EXPECT_FALSE(c.nitro);
}

TEST(AutopilotBrain, SteersTowardsTheFreeLane) {
  AutopilotBrain brain(AutoplayStyle::Careful, 1);
  AutopilotView v;
  v.x = 1.75f;
  v.vz = 80;
  v.speed = 120;
  v.laneX = {-5.25f, -1.75f, 1.75f, 5.25f};
  // All lanes but the rightmost hold a slower car, so that lane's centre is the only open target.
  v.cars = {{1.75f, 80, 20}, {-1.75f, 90, 20}, {-5.25f, 85, 20}};
  const AutopilotCommand c = brain.Think(v, 1.0f / 60);
  EXPECT_FLOAT_EQ(c.targetX, 5.25f);
  EXPECT_GT(c.steer, 0.5f) << "full right towards the empty lane";
}

}  // namespace
}  // namespace vq
