/*
 * Drives one traffic car through speeds handed from method to method. OnSpawn picks the direction
 * and cruising speed, the forward check turns ray hits into desiredSpeed, FixedUpdate blends the
 * body's velocity towards it and decides brakingOn, and Update shows the outcome on lamps and
 * wheels. Awake has to find the body and the race before OnSpawn, which otherwise sets no velocity
 * and assumes one-way traffic.
 */
#include "game/race/world/HR_TrafficCar.h"

#include "game/config/GameTypes.h"
#include "game/race/RaceContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include <algorithm>
#include <cmath>
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"

namespace vq {

namespace {
constexpr float kKmhToUnits = 0.6666667f;  // km/h to world units a second (the bike's 1.5 inverted)
}

void HR_TrafficCar::Awake() {
  race_ = RaceContext::Of(this);
  body_ = GetComponent<Rigidbody>();
  if (Rigidbody* rb = body_.get()) {
    rb->setDrag(1);
    rb->setAngularDrag(4);
    rb->setMaxAngularVelocity(2.5f);
    rb->setVelocity({0, 0, 1});
    // A traffic car moves only along z: it never leaves its lane, turns or tips over.
    rb->setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
  }
  for (auto* lights : {&headLights, &brakeLights, &signalLights})
    for (auto& l : *lights)
      if (Light* light = l.get()) {
        light->renderMode = LightRenderMode::ForceVertex;
        // An empty mask selects no layers, so the lamps light up no scenery around them.
        light->cullingMask = 0;
      }
}

// The forward check stops with the car's deactivation in the pool and starts again with each reuse.
void HR_TrafficCar::OnEnable() { StartCoroutine(ForwardCheck()); }

void HR_TrafficCar::OnSpawn() {
  signalsOn = SignalsOn::Off;
  velocityUnit = Vector3::forward();
  const Quaternion q = transform()->rotation();
  transform()->setEulerAngles({q.x, 0, q.z});
  const RaceContext* race = race_.get();
  const auto way = static_cast<WayDireMode>(race ? race->WayDireMode() : static_cast<int>(WayDireMode::ONE));
  // In two-way traffic lanes up to 3 come towards the bike and lanes from 4 on ride with it;
  // REVERSE turns every lane around. InitialTraffic reads the sign of velocityUnit.z to order a
  // lane's cars.
  if (way == WayDireMode::REVERSE || (way == WayDireMode::TWO && currentLine <= 3)) {
    transform()->setEulerAngles({q.x, 180, q.z});
    velocityUnit = Vector3::back();
  }
  // A base speed of 10 gives a cruising speed between 10 and 15 km/h, so cars of one template
  // don't move in step.
  _maximumSpeed = Random::Range(maximumSpeed, maximumSpeed * 1.5f);
  if (Rigidbody* rb = body_.get()) {
    // The body starts at full cruising speed instead of gathering it: 15 km/h is 10 units a
    // second.
    rb->setVelocity(velocityUnit * (_maximumSpeed * kKmhToUnits));
    rb->setAngularVelocity(Vector3::zero());
  }
}

Routine HR_TrafficCar::ForwardCheck() {
  for (;;) {
    co_await WaitForSeconds(raycastUpdate);
    // A ray that misses restores the cruising speed; the first that hits sets the slowdown and
    // ends the pass, so the remaining spots aren't cast.
    for (auto& s : raycastSpots) {
      GameObject* spot = s.get();
      if (!spot) continue;
      RaycastHit hit;
      if (!Physics::Raycast(spot->transform()->position(), spot->transform()->forward(), hit, raycastLength)) {
        desiredSpeed = _maximumSpeed;
        continue;
      }
      // The nearer the obstacle, the slower: a hit at 40 of 100 units with a cruising speed of 60
      // km/h aims for 24.
      const float target = std::min(1.0f, hit.distance / raycastLength) * _maximumSpeed;
      desiredSpeed = Mathf::Lerp(desiredSpeed, target, Time::deltaTime() * 10);
      break;
    }
  }
}

void HR_TrafficCar::FixedUpdate() {
  Rigidbody* rb = body_.get();
  // A kinematic body isn't moved by its velocity, so there is nothing to steer.
  if (!rb || rb->isKinematic()) return;
  const Vector3 target = velocityUnit * (desiredSpeed * kKmhToUnits);
  const Vector3 v = rb->velocity();
  // The lamps also count as braking while the car runs below nine tenths of its cruising speed: at
  // 60 km/h, or 40 units a second, that is anything under 36.
  brakingOn = std::fabs(target.z) < std::fabs(v.z) || std::fabs(v.z) < 0.9f * _maximumSpeed * kKmhToUnits;
  // With a fixed step of 0.02 s this is 0.2, so each step closes a fifth of the gap to the target
  // velocity and damps any spin by the same share.
  const float k = Time::fixedDeltaTime() * 10;
  rb->setVelocity(Vector3::Lerp(v, target, k));
  rb->setAngularVelocity(Vector3::Lerp(rb->angularVelocity(), Vector3::zero(), k));
}

void HR_TrafficCar::Update() {
  const float dt = Time::deltaTime();
  signalTimer += dt;
  // Signals blink once a second, lit for the first half, with the timer restarted below.
  const bool lit = signalTimer < 0.5f;
  for (auto& l : signalLights) {
    Light* light = l.get();
    if (!light) continue;
    // The side of a lamp is read from its local x, negative being left.
    const float x = light->transform()->localPosition().x;
    switch (signalsOn) {
      case SignalsOn::Off: light->intensity = 0; break;
      case SignalsOn::Left: if (x < 0) light->intensity = lit ? 1 : 0; break;
      case SignalsOn::Right: if (x > 0) light->intensity = lit ? 1 : 0; break;
      case SignalsOn::All: light->intensity = lit ? 1 : 0; break;
    }
  }
  if (signalsOn != SignalsOn::Off && signalTimer >= 1) signalTimer = 0;

  const float k = dt * 10;
  for (auto& l : headLights)
    if (Light* light = l.get()) light->intensity = Mathf::Lerp(light->intensity, headlightsOn ? 1.0f : 0.0f, k);
  // Brake lamps double as tail lamps, glowing at 0.3 with the headlights on and rising to 2 under
  // braking.
  const float brakeTarget = brakingOn ? 2.0f : headlightsOn ? 0.3f : 0.0f;
  for (auto& l : brakeLights)
    if (Light* light = l.get()) light->intensity = Mathf::Lerp(light->intensity, brakeTarget, k);

  for (auto& w : wheelModels) {
    wheelRotation += desiredSpeed * 20 * dt;
    if (GameObject* wheel = w.get()) wheel->transform()->setLocalEulerAngles({wheelRotation, 0, 0});
  }
}

void HR_TrafficCar::OnCollisionEnter(const Collision& collision) {
  // Hitting another traffic car starts the hazard lights, which stay on until OnSpawn resets them
  // at the car's next use.
  if (collision.gameObject && collision.gameObject->CompareTag("Traffic Car")) signalsOn = SignalsOn::All;
}

}  // namespace vq
