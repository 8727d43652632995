/*
 * Compares the car's place with the bike's at intervals and gives the car back through the race's
 * spawner. The bike is found by its tag in Start and looked up again whenever the reference is
 * empty, so a car that starts before the bike exists still finds it later.
 */
#include "game/race/world/DestroyByDistance.h"

#include "game/race/RaceContext.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/Log.h"

namespace vq {

void DestroyByDistance::Awake() { race_ = RaceContext::Of(this); }

void DestroyByDistance::Start() { target = GameObject::FindWithTag("Player"); }

void DestroyByDistance::Update() {
  if (Time::realtimeSinceStartup() - lastCheckTime <= updateInterval) return;
  auto* car = GetComponent<HR_TrafficCar>();
  Log::info("DestroyByDistance check {}", car ? car->carId : 0);
  lastCheckTime = Time::realtimeSinceStartup();
  GameObject* bike = target.get();
  if (!bike) bike = (target = GameObject::FindWithTag("Player")).get();
  if (!bike) return;
  const Vector3 me = transform()->position();
  const Vector3 them = bike->transform()->position();
  // The bike rides towards +z: with it at z 100, a car at 49 goes and one at 51 stays. The full
  // distance catches cars far off in any direction, also ahead.
  if (me.z < them.z - 50 || Vector3::Distance(me, them) >= distanceToDestroy) destroyObj();
}

void DestroyByDistance::destroyObj() {
  auto* car = GetComponent<HR_TrafficCar>();
  Log::info("DestroyByDistance.destroyObj {}", car ? car->carId : 0);
  // With no race or spawner the car stays, and the next check tries again.
  if (VehicleSpawner* spawner = race_ ? race_->vehicleSpawner.get() : nullptr) spawner->RemoveVehicle(gameObject());
}

}  // namespace vq
