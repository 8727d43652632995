/*
 * Runs the simulation step and answers ray, sphere sweep and overlap queries on top of the Bullet
 * world held by impl_. A query first rejects unusable input, then calls Sync so that it sees
 * current transforms, and then runs with a QueryFilter that decides which colliders count. Raw
 * results are turned into RaycastHit by MakeHit. Simulate steps first and delivers the events
 * afterwards, so callbacks run when the step is complete.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace vq {

namespace {

// Rays longer than this lose precision in single floats and are cut to it.
constexpr float kMaxQueryDistance = 1e5f;

// An explicit Collide or Ignore wins over the global setting; only UseGlobal consults it.
bool WantTriggers(QueryTriggerInteraction q, bool global) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// Which colliders a query may report: layer mask and triggers.
struct QueryFilter {
  // Borrowed pointer: a filter lives no longer than the query that builds it.
  const PhysicsWorldImpl* world;
  int mask;
  bool triggers;
  Collider* Accept(const btCollisionObject* o, int child) const { return Accept(world->ColliderOf(o, child)); }
  Collider* Accept(Collider* c) const {
    if (!c) return nullptr;
    if (c->isTrigger() && !triggers) return nullptr;
    // The mask holds one bit per layer: layer 8 passes when bit 8 (value 256) is set. The & 31
    // keeps the shift within the width of an int.
    if (!(mask & (1 << (c->gameObject()->layer() & 31)))) return nullptr;
    return c;
  }
};

// The normal is normalised here, so callers may pass one of any length. The body is looked up at
// query time, and is null for a static collider.
RaycastHit MakeHit(Collider* c, Vector3 point, Vector3 normal, float distance) {
  RaycastHit h;
  h.collider = c;
  h.rigidbody = c->attachedRigidbody();
  h.point = point;
  h.normal = normal.normalized();
  h.distance = distance;
  return h;
}

// Keeps the nearest accepted hit of a sweep. Bullet skips candidates beyond m_closestHitFraction,
// so a rejected collider must leave that value alone, or it would hide accepted ones behind it.
struct SweepResult : btCollisionWorld::ConvexResultCallback {
  explicit SweepResult(const QueryFilter& f) : filter(f) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // In a compound shape this index tells which child was hit, and so which collider; -1 stands
    // for no child information.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = filter.Accept(r.m_hitCollisionObject, child);
    if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    point = FromBt(r.m_hitPointLocal);
    // Bullet may report the normal in the hit object's local frame; it is then rotated into world
    // space to match the point.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    normal = FromBt(n);
    return r.m_hitFraction;
  }
  QueryFilter filter;
  Collider* collider = nullptr;
  Vector3 point, normal;
};

// Collects the distinct colliders that touch the probe object.
struct OverlapResult : btCollisionWorld::ContactResultCallback {
  explicit OverlapResult(const QueryFilter& f, const btCollisionObject* probe) : filter(f), self(probe) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may pass the probe as either side of the pair, so the other object and its child
    // index have to be picked from the same side.
    bool firstIsProbe = w0->getCollisionObject() == self;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    int child = firstIsProbe ? index1 : index0;
    // Contact points can be reported while a gap remains; a positive distance means the shapes do
    // not touch yet.
    if (cp.getDistance() > 0) return 0;
    // One collider can yield several contact points, hence the search before adding.
    if (Collider* c = filter.Accept(other, child))
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
  QueryFilter filter;
  const btCollisionObject* self;
  std::vector<Collider*> found;
};

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}
// Defined here because destroying impl_ needs the complete PhysicsWorldImpl, which the header only
// forward declares.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep() { Simulate(Time::fixedDeltaTime()); }

bool PhysicsWorld::ResetIfEmpty() { return impl_->ResetIfEmpty(); }

void PhysicsWorld::Simulate(float dt) {
  if (dt <= 0) return;
  impl_->Step(dt);
  // Counted before the events go out, so a callback reading stepCount already sees this step
  // included.
  ++stepCount_;
  impl_->DeliverEvents();
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vector3 g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
  for (Rigidbody* rb : impl_->bodyOrder) rb->WakeUp();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // Bit y of matrix[x] is set while the two layers collide. Both halves are written to keep the
  // table symmetric: ignoring 3 and 5 clears bit 5 of matrix[3] and bit 3 of matrix[5].
  auto set = [&](int x, int y) {
    if (ignore) impl_->matrix[x] &= ~(1u << y);
    else impl_->matrix[x] |= (1u << y);
  };
  set(a, b);
  set(b, a);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->LayersCollide(a, b);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
  // Shares one buffer in impl_ to spare an allocation per ray. The next Raycast overwrites it, so
  // results are copied into hit before returning.
  std::vector<RayHitInfo>& found = impl_->queryHits;
  if (!Find(origin, direction, maxDistance, layerMask, q, true, found)) return false;
  if (hit) {
    const Vector3 dir = direction.normalized();
    *hit = MakeHit(found.front().collider, origin + dir * found.front().distance, found.front().normal,
                   found.front().distance);
  }
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction q) {
  return Cast(origin, direction, maxDistance, layerMask, q, false);
}

bool PhysicsWorld::Find(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction q,
                         bool closestOnly, std::vector<RayHitInfo>& found) {
  found.clear();
  Vector3 dir = direction.normalized();
  // Written as !(x > 0) so that NaN is refused along with zero and negative distances. A zero
  // direction has no length to normalise and is refused too.
  if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  // The default distance is infinity, which this turns into a finite ray end.
  float len = std::min(maxDistance, kMaxQueryDistance);
  impl_->Sync();
  QueryFilter f{impl_.get(), layerMask, WantTriggers(q, queriesHitTriggers_)};
  impl_->CastRay(origin, dir, len, [&](Collider* c, const btCollisionObject*) { return f.Accept(c); }, found,
                 closestOnly);
  return !found.empty();
}

std::vector<RaycastHit> PhysicsWorld::Cast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                           QueryTriggerInteraction q, bool closestOnly) {
  std::vector<RayHitInfo> found;
  // The result can be ignored: a refused or empty search leaves found empty, and so hits as well.
  // A local buffer is used here, not the shared one.
  Find(origin, direction, maxDistance, layerMask, q, closestOnly, found);
  const Vector3 dir = direction.normalized();
  std::vector<RaycastHit> hits;
  for (const RayHitInfo& h : found) hits.push_back(MakeHit(h.collider, origin + dir * h.distance, h.normal, h.distance));
  return hits;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                              int layerMask, QueryTriggerInteraction q) {
  Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
  float len = std::min(maxDistance, kMaxQueryDistance);
  impl_->Sync();
  QueryFilter f{impl_.get(), layerMask, WantTriggers(q, queriesHitTriggers_)};
  SweepResult cb(f);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
  impl_->world->convexSweepTest(&sphere, from, to, cb);
  if (!cb.collider) return false;
  // The distance is how far the sphere's centre travelled, not how far away the contact point is:
  // a fraction of 0.25 over a length of 20 gives 5.
  if (hit) *hit = MakeHit(cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * len);
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
  if (!(radius > 0)) return {};
  impl_->Sync();
  btSphereShape sphere(radius);
  // A temporary object that is never added to the world. It and its shape live on the stack, which
  // is enough because contactTest finishes before they go out of scope.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
  QueryFilter f{impl_.get(), layerMask, WantTriggers(q, queriesHitTriggers_)};
  OverlapResult cb(f, &probe);
  impl_->world->contactTest(&probe, cb);
  return cb.found;
}

}  // namespace vq
