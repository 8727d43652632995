/*
 * Static front for the physics world of the current engine: queries and settings look that world
 * up on every call and forward to it, and no state is kept here. Without a current engine, queries
 * find nothing, setters do nothing and getters return a fallback. Settings therefore belong to one
 * engine's world and have to be made while that engine is current.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace vq {

namespace {
// Uses service rather than findService, so even reading a setting brings the world into being if
// it was not there yet. Null means there is no current engine.
PhysicsWorld* World() {
  Engine* e = Engine::current();
  return e ? &e->service<PhysicsWorld>() : nullptr;
}
}  // namespace

// Derived from collider on each call, so a default-constructed hit gives null, and the collider
// must still be alive when this is called.
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}

// On a miss, or without an engine, hit keeps whatever the caller had in it, so check the result
// before reading it.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w && w->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  PhysicsWorld* w = World();
  return w ? w->OverlapSphere(position, radius, layerMask, q) : std::vector<Collider*>{};
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = World()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = World();
  return w && w->GetIgnoreLayerCollision(a, b);
}

// The fallback equals the documented default, so callers get a usable vector before an engine
// exists.
Vector3 Physics::gravity() {
  PhysicsWorld* w = World();
  return w ? w->gravity() : Vector3{0, -9.81f, 0};
}

void Physics::setGravity(Vector3 g) {
  if (PhysicsWorld* w = World()) w->setGravity(g);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = World();
  return w && w->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool on) {
  if (PhysicsWorld* w = World()) w->setQueriesHitTriggers(on);
}

// False also covers the case of no current engine, not just a world still in use.
bool Physics::StartAfresh() {
  PhysicsWorld* w = World();
  return w && w->ResetIfEmpty();
}

}  // namespace vq
