/*
 * Feeds traffic to the road by the distance the bike has travelled and recycles cars through one
 * pool per template. Once the player is found, Update moves the spawner ahead of the bike and
 * calls SpawnCar at random intervals; SpawnCar picks a lane, looks for a clear stretch in it and
 * takes a car from the pool or builds one. A car starts hidden and VisibilityPass shows it when it
 * comes within reach. RemoveVehicle closes the loop by moving the car from vehicles to
 * vehiclesPool.
 */
#include "game/race/world/VehicleSpawner.h"

#include <algorithm>
#include <cmath>

#include "game/common/RandomUtil.h"
#include "game/config/GameTypes.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/InitialTraffic.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/services/Log.h"

namespace vq {

namespace {
// 50 m of free road, in world units (2.4 units a metre), as the single-precision product.
const float kStretch = 50.0f * 2.4f;
}  // namespace

std::vector<int> VehicleSpawner::LaneWeights(size_t n) {
  std::vector<int> w;
  LaneWeights(n, w);
  return w;
}

// The result has at least seven entries even for a smaller n, so a caller with fewer lanes must
// cut it. Assigning into w reuses its storage.
void VehicleSpawner::LaneWeights(size_t n, std::vector<int>& w) {
  static constexpr int kFirst[] = {10, 9, 8, 7, 6, 5, 5};
  w.assign(std::begin(kFirst), std::end(kFirst));
  while (w.size() < n) w.push_back(5);
}

void VehicleSpawner::Awake() {
  race_ = RaceContext::Of(this);
  if (RaceContext* race = race_.get()) SceneContext::Claim(race->vehicleSpawner, this);
}

void VehicleSpawner::OnDestroy() {}

void VehicleSpawner::Start() { StartCoroutine(FindPlayerNextFrame()); }

// Set-up that waits one frame before looking for the player; until then Update returns early. The
// order matters: the mode settles maxNum and the spacing first, the pool is then filled to that
// cap, and the initial traffic comes last so that it uses both.
Routine VehicleSpawner::FindPlayerNextFrame() {
  co_await NextFrame{};
  player = GameObject::FindWithTag("Player");
  if (GameObject* p = player.get()) bikeController = p->GetComponent<BikeControl>();
  const RaceContext* race = race_.get();
  const auto mode = static_cast<SinglePlayMode>(race ? race->Mode() : static_cast<int>(SinglePlayMode::ENDLESS));
  if (mode == SinglePlayMode::DISTANCE) {
    // From the defaults, DISTANCE gives a spacing of 32 to 48 and a cap of 24; MARATHON gives 36
    // to 54 and 22.
    minSpawnDistance *= 0.8f;
    maxSpawnDistance *= 0.8f;
    maxNum = static_cast<int>(1.2f * static_cast<float>(maxNum));
  } else if (mode == SinglePlayMode::MARATHON) {
    minSpawnDistance *= 0.9f;
    maxSpawnDistance *= 0.9f;
    maxNum = static_cast<int>(1.1f * static_cast<float>(maxNum));
  }
  // A race that starts without traffic (a free ride) would only carry the copies around; should it
  // turn traffic on later, the pool fills as cars are needed.
  if (warmPool && isActive) WarmPool();
  if (initialTraffic) LayInitialTraffic(*this);
}

int VehicleSpawner::WarmPool() {
  const Vector3 at = transform()->position();
  int made = 0;
  for (size_t idx = 0; idx < vehiclePrefabs.size(); ++idx) {
    auto& pool = vehiclesPool[static_cast<int>(idx)];
    // Counts from what the pool already holds, so a repeated call tops it up instead of doubling
    // it.
    for (int have = static_cast<int>(pool.size()); have < maxNum; ++have) {
      GameObject* car = Instantiate(vehiclePrefabs[idx], at, Quaternion::identity());
      ++createdCount;
      ++made;
      if (auto* t = car->GetComponent<HR_TrafficCar>()) t->prefabIdx = static_cast<int>(idx);
      car->SetActive(false);
      pool.emplace_back(car);
    }
  }
  Log::info("VehicleSpawner.WarmPool {} templates x {} cars", vehiclePrefabs.size(), maxNum);
  return made;
}

void VehicleSpawner::Update() {
  GameObject* p = player.get();
  BikeControl* bike = bikeController.get();
  if (!p || !bike) return;
  const Vector3 here = transform()->position();
  transform()->setPosition({here.x, here.y, p->transform()->position().z + DistanceFromPlayer});
  if (bike->DistanceTravelled() > spawnDistance) {
    // The next threshold is set before the attempt and whatever its outcome: at 500 travelled with
    // a draw of 52, the next try comes after 552 even if this one places nothing.
    spawnDistance = bike->DistanceTravelled() + Random::Range(minSpawnDistance, maxSpawnDistance);
    SpawnCar();
  }
  if (Time::realtimeSinceStartup() - lastCheckTime > checkInterval) {
    lastCheckTime = Time::realtimeSinceStartup();
    VisibilityPass();
  }
}

void VehicleSpawner::VisibilityPass() {
  GameObject* p = player.get();
  if (!p) return;
  const int quality = RaceQualityLevel(race_.get());
  // With the default distance of 1000, cars show within 500 units at quality 0 or 1, 900 at 2 or
  // 3, and 1000 above that. Cars behind the bike have a negative distance and so count as within
  // reach.
  const float reach = DistanceFromPlayer * (quality <= 1 ? 0.5f : quality <= 3 ? 0.9f : 1.0f);
  const float bikeZ = p->transform()->position().z;
  for (auto& ref : vehicles)
    if (GameObject* car = ref.get())
      if (auto* traffic = car->GetComponent<HR_TrafficCar>())
        traffic->SetVisible(car->transform()->position().z - bikeZ < reach);
}

bool VehicleSpawner::SpawnCar() {
  Log::info("SpawnCar try");
  // Destroyed cars are cleared out first, as they would otherwise count towards maxNum.
  std::erase_if(vehicles, [](const Ref<GameObject>& r) { return !r; });
  if (!isActive || static_cast<int>(vehicles.size()) >= maxNum) {
    Log::info("SpawnCar try vehicles.Count {}", vehicles.size());
    return false;
  }
  GameObject* p = player.get();
  if (!p || Lines.empty() || vehiclePrefabs.empty()) return false;
  const int b = PickLane(p->transform()->position().x);

  // The turn passes on before a spot is known, so a failed search still uses up a template. With
  // three templates the order from the start is 1, 2, 0.
  vehicleIdx = vehicleIdx + 1 >= static_cast<int>(vehiclePrefabs.size()) ? 0 : vehicleIdx + 1;

  GameObject* lane = Lines[static_cast<size_t>(b)].get();
  Vector3 spot;
  if (!lane || !FindFreeSpot(lane, b, spot)) {
    Log::info("SpawnCar no valid pos {}", b);
    return false;
  }
  Log::info("SpawnCar {} ({}, {}, {}) ", idSeq, spot.x, 0, spot.z);

  const Vector3 at{spot.x, 0, spot.z};
  const Quaternion rot = lane->transform()->rotation();
  GameObject* car = nullptr;
  auto& pool = vehiclesPool[vehicleIdx];
  // Takes the longest waiting car and skips entries whose object is gone.
  while (!pool.empty() && !car) {
    car = pool.front().get();
    pool.erase(pool.begin());
  }
  if (car) {
    car->transform()->SetPositionAndRotation(at, rot);
  } else {
    car = Instantiate(vehiclePrefabs[static_cast<size_t>(vehicleIdx)], at, rot);
    ++createdCount;
    if (auto* t = car->GetComponent<HR_TrafficCar>()) t->prefabIdx = vehicleIdx;
  }
  car->SetActive(true);
  auto* traffic = car->GetComponent<HR_TrafficCar>();
  if (traffic) {
    // The id and lane are set before OnSpawn, so it sees this trip's values and not those of the
    // car's last one.
    traffic->carId = idSeq;
    traffic->currentLine = b;
    traffic->OnSpawn();
    traffic->SetVisible(false);
  }
  // Reached just when a car is placed, so failed attempts leave no gaps in the ids.
  ++idSeq;
  vehicles.emplace_back(car);
  return true;
}

int VehicleSpawner::PickLane(float bikeX) const {
  // Kept lists, so a spawn allocates nothing.
  std::vector<int>& order = laneOrder_;
  std::vector<float>& gap = laneGap_;
  order.resize(Lines.size());
  gap.resize(Lines.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<int>(i);
    GameObject* lane = Lines[i].get();
    // A missing lane sorts behind the others; if it is drawn all the same, SpawnCar gives up that
    // attempt.
    gap[i] = lane ? std::fabs(lane->transform()->position().x - bikeX) : INFINITY;
  }
  // Nearest first, equal gaps in lane order (an insertion sort is stable and needs no buffer).
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0 && gap[static_cast<size_t>(order[j])] < gap[static_cast<size_t>(order[j - 1])]; --j)
      std::swap(order[j], order[j - 1]);

  std::vector<int>& weights = laneWeights_;
  LaneWeights(Lines.size(), weights);
  for (int w : weights) Log::info("Vehicle Spawn Sort weight {}", w);
  weights.resize(Lines.size());  // fewer lanes than weights: only the lanes there are can be drawn
  const int r = std::max(RandomUtil::rand(weights), 0);
  // The draw r is a rank by nearness, not a lane number. With lanes at x -3, 0 and 3 and the bike
  // at 2.5, order is 2, 1, 0, so rank 0 with weight 10 means lane 2.
  const int b = order[static_cast<size_t>(r)];
  Log::info("Vehicle Spawn rand line {} {}", r, b);
  return b;
}

// Tests up to ten stretches of 120 units, end to end along the lane's forward direction, and gives
// the middle of the first one the ray finds clear. If the first is blocked and the second clear,
// the spot lies 120 + 60 = 180 units from the anchor. The ray runs at a height of 2.4; SpawnCar
// puts the car itself at 0.
bool VehicleSpawner::FindFreeSpot(GameObject* lane, int, Vector3& spot) const {
  const Vector3 dir = lane->transform()->forward();
  const Vector3 lp = lane->transform()->position();
  Vector3 p{lp.x, 2.4f, lp.z};
  for (int i = 0; i < 10; ++i) {
    RaycastHit hit;
    if (!Physics::Raycast(p, dir, hit, kStretch)) {
      spot = p + dir * (kStretch * 0.5f);
      return true;
    }
    p = p + dir * kStretch;
  }
  return false;
}

void VehicleSpawner::RemoveVehicle(GameObject* car) {
  if (!car) return;
  auto* traffic = car->GetComponent<HR_TrafficCar>();
  Log::info("remove vehicle {}", traffic ? traffic->carId : 0);
  car->SetActive(false);
  std::erase_if(vehicles, [&](const Ref<GameObject>& r) { return r.get() == car || !r; });
  // Filed under the template it was built from, which is where SpawnCar looks for it; a car
  // without HR_TrafficCar goes under 0.
  vehiclesPool[traffic ? traffic->prefabIdx : 0].emplace_back(car);
}

}  // namespace vq
