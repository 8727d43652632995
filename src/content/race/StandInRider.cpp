/*
 * Each update sets the speed on the bike controller beside the rider and moves the object along z
 * by the matching distance, with x held at laneX and y kept. Create puts both components on one
 * tagged object, since Update does nothing without the controller.
 */
#include "content/race/StandInRider.h"

#include "content/race/RaceLook.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace vq::content {

void StandInRider::Awake() { race_ = RaceContext::Of(this); }

void StandInRider::Update() {
  auto* bike = GetComponent<BikeControl>();
  if (!bike) return;
  const GameManager* gm = race_ ? race_->gameManager.get() : nullptr;
  // Without a race context or a game manager the rider counts as riding, so it also moves outside
  // a race.
  const bool riding = !gm || gm->state == GameManager::RacingGameState::PLAY;
  bike->speed = riding ? speedKmh : 0;
  // At 90 km/h a frame of 0.02 s moves the rider 90 / 1.5 × 0.02 = 1.2 units.
  const float units = bike->speed / 1.5f * Time::deltaTime();
  Vector3 p = transform()->position();
  transform()->setPosition({laneX, p.y, p.z + units});  // the bike controller counts the distance
}

StandInRider* StandInRider::Create(float z, float speedKmh) {
  GameObject* go = GameObject::Create("StandInRider");
  go->setTag("Player");
  go->transform()->setPosition({0, 0.5f, z});
  go->AddComponent<BikeControl>();
  AttachMesh(GameObject::Create("Bike", go->transform()), StandInBikeMesh(), RaceMat::World);
  auto* rider = go->AddComponent<StandInRider>();
  rider->speedKmh = speedKmh;
  return rider;
}

}  // namespace vq::content
