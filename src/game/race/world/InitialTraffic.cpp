#include "game/race/world/InitialTraffic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "game/race/world/DestroyByDistance.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/services/Log.h"

namespace vq {
namespace {

constexpr float kUnitsPerMetre = 2.4f;      // the spawner's distances are metres
constexpr float kKmhToUnits = 1.0f / 1.5f;  // km/h to world units a second
constexpr float kBehindLimit = 50;          // the despawn rule's distance behind the bike
constexpr float kClearAhead = 60;           // units in front of the bike kept free at the start
constexpr float kFollowGap = 24;            // units a car keeps behind a slower one in its lane

struct Laid {
  GameObject* car;
  HR_TrafficCar* traffic;
};

std::vector<Laid> LiveCars(const VehicleSpawner& spawner) {
  std::vector<Laid> cars;
  for (const auto& ref : spawner.vehicles)
    if (GameObject* car = ref.get())
      if (auto* t = car->GetComponent<HR_TrafficCar>()) cars.push_back({car, t});
  return cars;
}

/// Moves every car on by its cruising speed for dt seconds; in each lane the cars are walked front to
/// back along their way, so one that would close up on the car ahead stays a gap behind it.
void Drive(const VehicleSpawner& spawner, float dt) {
  std::map<int, std::vector<Laid>> lanes;
  for (const Laid& c : LiveCars(spawner)) lanes[c.traffic->currentLine].push_back(c);
  for (auto& [lane, cars] : lanes) {
    const float dir = cars.front().traffic->velocityUnit.z < 0 ? -1.0f : 1.0f;
    auto along = [&](const Laid& c) { return dir * c.car->transform()->position().z; };
    std::sort(cars.begin(), cars.end(), [&](const Laid& a, const Laid& b) { return along(a) > along(b); });
    float limit = INFINITY;
    for (const Laid& c : cars) {
      const float travel = c.traffic->_maximumSpeed * kKmhToUnits * dt;
      const float next = std::min(along(c) + travel, limit);
      Vector3 p = c.car->transform()->position();
      p.z = dir * next;
      c.car->transform()->setPosition(p);
      limit = next - kFollowGap;
    }
  }
}

/// Takes back the cars outside [minAhead, reach) of z, as the despawn rule would.
void TakeBack(VehicleSpawner& spawner, float z, float minAhead) {
  for (const Laid& c : LiveCars(spawner)) {
    const float ahead = c.car->transform()->position().z - z;
    const auto* d = c.car->GetComponent<DestroyByDistance>();
    const float reach = d ? d->distanceToDestroy : spawner.DistanceFromPlayer;
    if (ahead < minAhead || std::fabs(ahead) >= reach) spawner.RemoveVehicle(c.car);
  }
}

}  // namespace

int LayInitialTraffic(VehicleSpawner& spawner, float historyKmh, float historyMetres) {
  GameObject* bike = spawner.player.get();
  if (!bike || spawner.Lines.empty() || !spawner.isActive || !(historyKmh > 0)) return 0;
  Transform* t = spawner.transform();
  const float bikeZ = bike->transform()->position().z;
  const Vector3 home{t->position().x, t->position().y, bikeZ + spawner.DistanceFromPlayer};
  const float rideSpeed = historyKmh * kKmhToUnits;
  float rideZ = bikeZ - historyMetres * kUnitsPerMetre;  // where the imagined ride is
  for (;;) {
    const float step = Random::Range(spawner.minSpawnDistance, spawner.maxSpawnDistance) * kUnitsPerMetre;
    if (rideZ + step > bikeZ) break;
    rideZ += step;
    Drive(spawner, step / rideSpeed);
    TakeBack(spawner, rideZ, -kBehindLimit);
    t->setPosition({home.x, home.y, rideZ + spawner.DistanceFromPlayer});
    spawner.SpawnCar();
  }
  t->setPosition(home);
  TakeBack(spawner, bikeZ, kClearAhead);
  const int laid = static_cast<int>(LiveCars(spawner).size());
  Log::info("VehicleSpawner.LayInitialTraffic {} cars", laid);
  return laid;
}

}  // namespace vq
