/*
 * Folds the race's state into a 32-bit FNV-1a hash. The order and width of the values shape the
 * result, so changing either makes digests stored in earlier recordings stop matching. A part that
 * is absent adds nothing to the hash.
 */
#include "game/race/replay/RaceDigest.h"

#include <cstring>

#include "game/race/GameManager.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace vq::RaceDigest {
namespace {

struct Fnv {
  uint32_t h = 2166136261u;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  }
  // Hashes the float's bits, with no tolerance: the smallest difference shows, and 0.0 and -0.0
  // count as different.
  void F(float f) { Bytes(&f, sizeof f); }
  // Integers are widened to eight bytes, whatever type they come from.
  void I(int64_t v) { Bytes(&v, sizeof v); }
  void V(Vector3 v) {
    F(v.x);
    F(v.y);
    F(v.z);
  }
};

}  // namespace

uint32_t Of(const RaceContext& race) {
  Fnv d;
  if (const GameManager* gm = race.gameManager.get()) {
    d.I(static_cast<int>(gm->state));
    d.F(gm->totalScore);
    d.F(gm->deltaTime);
    d.I(gm->revive().reviveNum);
  }
  if (BikeControl* bike = race.bike.get()) {
    d.V(bike->transform()->position());
    d.F(bike->DistanceTravelled());
    d.F(bike->speed);
    d.I(bike->currentGear);
    if (const Rigidbody* rb = bike->rigidbody()) {
      d.V(rb->velocity());
      d.V(rb->angularVelocity());
    }
  }
  if (const PlayerController* rider = race.rider.get()) d.I(rider->nearMisses);
  if (Engine* e = Engine::current()) {
    // The active traffic cars in the scene's order, walked in place: a checkpoint frame makes no list.
    for (const auto& car : e->objects())
      if (car->activeInHierarchy() && car->tag() == "Traffic Car") d.V(car->transform()->position());
    // Two races that look alike now could still part later if their random sources differed.
    d.I(static_cast<int64_t>(e->random().Fingerprint()));
  }
  return d.h;
}

}  // namespace vq::RaceDigest
