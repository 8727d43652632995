// The engine's physics world: made on first use by any Rigidbody, collider or query, stepped once per
// fixed step after the components' FixedUpdate. A step: bodies pick up transform changes, wheels
// push their bodies, the world integrates, dynamic bodies write their pose back, then the contact and
// trigger callbacks of the step go out on the main thread.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace vq {

struct PhysicsWorldImpl;
struct RayHitInfo;

class PhysicsWorld : public EngineService, public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void FixedStep() override;
  /// One step of dt seconds (FixedStep passes Time::fixedDeltaTime).
  void Simulate(float dt);

  Vector3 gravity() const;
  void setGravity(Vector3 g);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, int layerMask,
               QueryTriggerInteraction q);
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                     QueryTriggerInteraction q);
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                  int layerMask, QueryTriggerInteraction q);
  std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction q);

  /// Starts the simulation afresh when no body, collider or wheel is left (between scenes), so a
  /// scene's physics repeats exactly whatever ran before it; false when something is still registered.
  bool ResetIfEmpty();
  /// Steps taken so far.
  int64_t stepCount() const { return stepCount_; }
  PhysicsWorldImpl& impl() { return *impl_; }

 private:
  std::vector<RaycastHit> Cast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                               QueryTriggerInteraction q, bool closestOnly);
  /// The hits along a ray into `found` (a buffer the caller keeps); false when there are none.
  bool Find(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction q,
            bool closestOnly, std::vector<RayHitInfo>& found);
  std::unique_ptr<PhysicsWorldImpl> impl_;
  bool queriesHitTriggers_ = false;
  int64_t stepCount_ = 0;
};

}  // namespace vq
