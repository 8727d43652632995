/*
 * Casts a short ray to each side of the bike in every physics step of play and turns close traffic
 * into score, combo, sparks and a scraping sound, while a hard enough collision ends the ride. A
 * near miss goes out through the race context's event and comes back to HandleNearMiss by the
 * subscription made in Start, or goes straight there when there is no context. Dead freezes the
 * bike and the traffic, and a coroutine then reports the game over.
 */
#include "game/race/bike/PlayerController.h"

#include <cmath>

#include "game/common/NotificationCenter.h"
#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/CrashSequence.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"

namespace vq {
namespace {
constexpr int kWayTwo = 2;

int TrafficCarId(GameObject* obj) {
  const HR_TrafficCar* car = obj ? obj->GetComponentInParent<HR_TrafficCar>() : nullptr;
  return car ? car->carId : 0;
}
}  // namespace

// The remainder takes the sign of s - 100, so speeds below 100 round up and those above round
// down: 70 gives 70 + 30 = 100, 149 gives 149 - 49 = 100 and 199 gives 199 - 49 = 150.
int PlayerController::NearMissScore(float speed) {
  int s = static_cast<int>(speed);
  return s - ((s - 100) % 50);
}

// Both branches meet at 140 for a top speed of 150, so the mark has no jump there: 120 gives 110
// and 250 gives 200.
float PlayerController::HighSpeedOf(float maxSpeed) {
  return maxSpeed < 150 ? maxSpeed - 10 : 140 + 0.6f * (maxSpeed - 150);
}

float PlayerController::Distance() const { return bike ? bike->DistanceTravelled() : 0.0f; }

void PlayerController::Awake() {
  race_ = RaceContext::Of(this);
  if (RaceContext* race = race_.get()) SceneContext::Claim(race->rider, this);
}

void PlayerController::Start() {
  if (!bike) bike = GetComponent<BikeControl>();
  if (bike) HighSpeed = HighSpeedOf(bike->MaxSpeed());
  collisionSource = gameObject()->AddComponent<AudioSource>();
  collisionSource->playOnAwake = false;
  collisionSource->spatialBlend = 0;
  collisionSource->clip = collisionSound;
  collisionSource->volume = 1;
  deadSource = gameObject()->AddComponent<AudioSource>();
  deadSource->playOnAwake = false;
  deadSource->spatialBlend = 0;
  deadSource->clip = deadSound;
  deadSource->volume = 0.7f;
  ApplyVolume();
  NotificationCenter::getInstance()->Register(NotificationCenter::SOUND_VOL,
                                              DelegateNoti::bind<&PlayerController::OnSoundVol>(this));
  // Needs race_ from Awake. Through this subscription a near miss raised by CheckSide reaches this
  // object's own totals.
  if (RaceContext* race = race_.get())
    race->OnNearMiss.Add(this, [this](int score, int side) { HandleNearMiss(score, side); });
}

void PlayerController::OnDestroy() {
  NotificationCenter::getInstance()->UnRegister(NotificationCenter::SOUND_VOL,
                                                DelegateNoti::bind<&PlayerController::OnSoundVol>(this));
  if (RaceContext* race = race_.get()) race->OnNearMiss.Remove(this);
}

void PlayerController::OnSoundVol(GenericDictionary*) { ApplyVolume(); }

void PlayerController::ApplyVolume() {
  float v = Prefs::GetFloat("sound_vol", 1);
  if (collisionSource) collisionSource->volume = v;
  if (deadSource) deadSource->volume = v;
}

void PlayerController::Update() {
  RaceContext* race = race_.get();
  if (!bike || !RaceIsPlaying(race)) return;
  const float dt = Time::deltaTime();
  if (bike->speed >= HighSpeed) highSpeedTotal += dt;
  if (race && race->WayDireMode() == kWayTwo) {
    // The time counts only the current stay at negative x; crossing back starts it again from
    // zero.
    isWrongWay = bike->transform()->position().x < 0;
    wrongWayTime = isWrongWay ? wrongWayTime + dt : 0.0f;
  } else {
    isWrongWay = false;
    wrongWayTime = 0;
  }
  // A positive value is a combo still running. When it runs out, -1 marks it idle, so the reset
  // happens once per combo.
  if (comboCd > 0) {
    comboCd -= dt;
    if (comboCd <= 0) {
      comboCd = -1;
      combo = 0;
    }
  }
  // Dead disables the bike, so finding it enabled again during play means the ride goes on and the
  // next crash must count.
  if (crashed_ && bike->enabled()) crashed_ = false;
}

void PlayerController::FixedUpdate() {
  BikeControl* b = bike.get();
  if (!b || !RaceIsPlaying(race_.get())) return;
  const BikeControl::SceneRefs& parts = b->sceneRefs;
  Transform* seat = parts.racerPos ? parts.racerPos.get() : b->transform();
  const Vector3 origin = seat->position();
  const Vector3 right = b->transform()->right();
  // Cleared first because CheckSide leaves its flag untouched when the ray finds nothing solid.
  contactLeft = contactRight = false;
  CheckSide(origin, -right, contactLeft, nearMissCarIdLeft, Left);
  CheckSide(origin, right, contactRight, nearMissCarIdRight, Right);
  if (Transform* sparks = parts.bikeParticles.blastL.get()) sparks->gameObject()->SetActive(contactLeft);
  if (Transform* sparks = parts.bikeParticles.blastR.get()) sparks->gameObject()->SetActive(contactRight);
  const BikeSounds* sounds = parts.bikeSounds.get();
  AudioSource* scrape = sounds ? sounds->contact.get() : nullptr;
  if (scrape) {
    if (contactLeft || contactRight) {
      // Started only when silent, or each physics step of a long scrape would start the clip
      // again.
      if (!scrape->isPlaying()) scrape->Play();
    } else if (scrape->isPlaying()) {
      scrape->Stop();
    }
  }
}

// Contact is judged at any speed and against rails too, but a near miss needs a speed of at least
// 70 and a car id above zero. With the default distances a hit at 2 is near without contact, and
// one at 1 is both.
void PlayerController::CheckSide(Vector3 origin, Vector3 dir, bool& contact, int& lastCarId, int side) {
  const int mask = LayerMask::GetMask({"TrafficCar", "Guard"});
  RaycastHit hit;
  if (!Physics::Raycast(origin, dir, hit, nearMissDist, mask) || !hit.collider || hit.collider->isTrigger()) return;
  contact = hit.distance < contactDist;
  if (bike->speed < 70) return;
  int carId = TrafficCarId(hit.collider->gameObject());
  // The id stays stored after the car has passed, so a car that rides alongside for many steps
  // scores once on that side until another car takes its place.
  if (carId <= 0 || carId == lastCarId) return;
  lastCarId = carId;
  const int score = NearMissScore(bike->speed);
  if (RaceContext* race = race_.get()) race->OnNearMiss.Invoke(score, side);
  else HandleNearMiss(score, side);
}

void PlayerController::HandleNearMiss(int score, int) {
  nearMisses += score;
  ++nearMissCount;
  if (GameManager* gm = race_ ? race_->gameManager.get() : nullptr) gm->AddScore(static_cast<float>(score));
  // Each near miss restores the full time, so the combo grows as long as the gaps between misses
  // stay shorter than maxComboCd.
  comboCd = maxComboCd;
  ++combo;
}

void PlayerController::OnCollisionEnter(const Collision& c) {
  GameObject* other = c.gameObject;
  if (!other || !other->activeInHierarchy()) return;
  const Vector3 p = other->transform()->position();
  const bool road = other->CompareTag("Road");
  const bool car = other->CompareTag("Traffic Car");
  // The bike's immunity time shields it from cars only; hitting the road counts regardless.
  // Impacts at or below deadVelocity still sound but do not end the ride.
  if (!road && !(car && bike && bike->ImmuneCd() <= 0)) return;
  Log::info("PlayerController.OnCollisionEnter {} impact at ({}, {}, {})", road ? "road" : "traffic",
            static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z));
  if (collisionSource) collisionSource->PlayOneShot(collisionSound);
  if (c.relativeVelocity.magnitude() > deadVelocity) Dead();
}

void PlayerController::Dead() {
  // A second impact in the same crash (road and car in one step) must not end the race twice.
  if (crashed_) return;
  crashed_ = true;
  // The motion the bike had is what throws the rider; taken before the bike is frozen.
  const Vector3 motion = bike ? bike->transform()->forward() * (bike->speed / 1.5f) : Vector3::zero();
  GameManager* gm = race_ ? race_->gameManager.get() : nullptr;
  if (GameObject* damage = gm ? gm->sceneRefs.healthImage.get() : nullptr) damage->SetActive(true);
  if (bike) {
    bike->setEnabled(false);
    if (Rigidbody* rb = bike->rigidbody()) rb->setIsKinematic(true);
  }
  --maxDead;
  if (deadSource) deadSource->PlayOneShot(deadSound);
  trafficVehicles = GameObject::FindGameObjectsWithTag("Traffic Car");
  for (GameObject* car : trafficVehicles)
    if (Rigidbody* rb = car->GetComponent<Rigidbody>()) rb->setIsKinematic(true);
  if (VehicleSpawner* spawner = race_ ? race_->vehicleSpawner.get() : nullptr) spawner->isActive = false;
  if (auto* crash = GetComponent<CrashSequence>()) crash->Begin(motion);
  StartCoroutine(GameOverLater());
}

Routine PlayerController::GameOverLater() {
  if (collisionSource) collisionSource->PlayOneShot(collisionSound);
  co_await WaitForSeconds(respawnTime);
  // The context is fetched after the wait, since it may have gone during respawnTime.
  if (RaceContext* race = race_.get()) race->OnGameOver.Invoke();
}

}  // namespace vq
