// Inside of the physics world: the Bullet objects behind bodies and colliders and the bookkeeping that
// keeps them in step with the scene. Only the physics sources include this file.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collision.h"

namespace vq {

class Collider;
class Rigidbody;
class WheelCollider;
class Transform;
struct PhysicsBody;
struct PhysicsWorldImpl;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// One collider's shape. A solid collider under a body is a child of the body's compound; a static
/// collider or a trigger has a collision object of its own.
struct PhysicsShapeSlot {
  Collider* collider = nullptr;
  PhysicsWorldImpl* world = nullptr;
  PhysicsBody* owner = nullptr;
  int childIndex = -1;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers only
  bool shapeDirty = true;
  uint64_t seenVersion = ~0ull;  // transform version the object's pose was taken at
  // Scale is baked into the shape: the scale it was built at, and the transform version last checked.
  Vector3 builtScale{1, 1, 1};
  uint64_t scaleVersion = ~0ull;
  // Pose relative to the owner body's origin (object frame, not centre of mass), world units.
  btTransform relative = btTransform::getIdentity();
  bool inWorld = false;
  bool parked = false;  // its collider is disabled; the slot waits to be used again
};

struct PhysicsBody {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<PhysicsShapeSlot*> solids;    // compound children, by child index
  std::vector<PhysicsShapeSlot*> triggers;  // trigger objects that ride along
  std::vector<WheelCollider*> wheels;
  std::vector<PhysicsShapeSlot*> staticSlots;  // colliders with no body, for the moved-transform check
  bool shapeDirty = true;
  bool inWorld = false;
  Vector3 com{};  // centre of mass offset from the object's origin, in the object's rotated frame
  uint64_t writtenVersion = ~0ull;
  bool hasMovePosition = false, hasMoveRotation = false;
  Vector3 movePosition{};
  Quaternion moveRotation{};
  btVector3 stepStartLinear{0, 0, 0}, stepStartAngular{0, 0, 0};
  int groundedWheels = 0;
  bool parked = false;  // its rigid body is disabled; the memory waits to be used again
};

/// Keys a touching pair of colliders by their creation serials, older first, so callbacks go out in an
/// order that repeats in every run of the same scene (slot ids depend on what lived before).
struct PairKey {
  uint64_t a, b;
  bool operator<(const PairKey& o) const { return std::tie(a, b) < std::tie(o.a, o.b); }
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

struct PairContact {
  Vector3 point, normalOnB;  // normal pointing from b towards a
  float separation;
  float impulse;
};

struct PairState {
  PairKey key;
  Ref<Collider> a, b;
  bool trigger = false;
  uint32_t firstContact = 0, contactCount = 0;  // in the step's contact list
  Vector3 relativeVelocity{};  // velocity of b relative to a at the first contact
};

/// The pairs touching in one step, by key, and their contact points.
struct TouchingPairs {
  std::vector<PairState> pairs;
  std::vector<PairContact> contacts;
  void clear() {
    pairs.clear();
    contacts.clear();
  }
  const PairState* Find(const PairKey& k) const;
};

/// A touching point as the step's manifolds give it, before the points are grouped by pair.
struct FoundContact {
  PairKey key;
  uint32_t order = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  Vector3 relativeVelocity{};
  PairContact contact{};
};

/// Which colliders a ray may hit: a reference to the caller's test, as cheap to pass as two pointers
/// (a std::function would allocate for a test that captures more than it holds in place).
class RayFilter {
 public:
  /// From any callable, as a std::function is; the callable must outlive the cast.
  template <class F>
  RayFilter(const F& f) : object_(&f), call_(&Call<F>) {}
  bool operator()(Collider* c, const btCollisionObject* b) const { return call_(object_, c, b); }

 private:
  template <class F>
  static bool Call(const void* o, Collider* c, const btCollisionObject* b) {
    return (*static_cast<const F*>(o))(c, b);
  }
  const void* object_;
  bool (*call_)(const void*, Collider*, const btCollisionObject*);
};

struct RayHitInfo {
  Collider* collider;
  float distance;
  Vector3 normal;
};

struct PhysicsWorldImpl {
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();
  /// A fresh Bullet world (broadphase tree, pair cache, proxy ids, manifold pools) when nothing is
  /// registered any more; false (and nothing changes) otherwise.
  bool ResetIfEmpty();

  // Registration from components.
  /// Disabling takes a collider or body out of the world but keeps its memory, so that enabling it again
  /// (a pooled object coming back) allocates nothing; Forget lets go of it for good (destroyed).
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ForgetCollider(Collider* c);
  void ColliderChanged(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void ForgetBody(Rigidbody* rb);
  void BodyFlagsChanged(Rigidbody* rb);
  void AddWheel(WheelCollider* w);
  void RemoveWheel(WheelCollider* w);

  /// Brings the Bullet side up to date with the scene: attachments, shapes, moved transforms.
  void Sync();
  void Step(float dt);
  void SyncOnce();
  /// Marks a shape whose object was scaled since it was built; Sync then builds it again.
  bool ScaleChanged(PhysicsShapeSlot& s);
  void CheckChildScales();
  void MakeBullet();

  // Helpers shared by the component sources.
  void EnsureBody(PhysicsBody& b);
  void RebuildShape(PhysicsBody& b);
  void ApplyMassProps(PhysicsBody& b);
  void ApplyBodyFlags(PhysicsBody& b);
  void SetCenterOfMass(PhysicsBody& b, Vector3 com);
  /// Takes up a move made through the body's transform since the last step.
  void CatchUp(PhysicsBody& b);
  void TeleportBody(PhysicsBody& b, Vector3 pos, Quaternion rot, bool keepKinematicVelocity);
  Vector3 BodyPosition(const PhysicsBody& b) const;
  Quaternion BodyRotation(const PhysicsBody& b) const;
  void WriteBack(PhysicsBody& b);
  void ProjectFrozenAngular(PhysicsBody& b);
  void ClampAngular(PhysicsBody& b);
  btTransform RidingPose(const PhysicsShapeSlot& s) const;
  void RefreshChildPoses(PhysicsBody& b);
  /// Wakes the bodies resting on o, so they notice it moved or went away.
  void WakeTouching(const btCollisionObject* o);
  /// Puts the triggers that ride on a body where the body now is.
  void RefreshRiders(PhysicsBody& b);
  static std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vector3 scale);
  static Rigidbody* OwningBody(Collider* c);
  Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
  bool LayersCollide(int a, int b) const { return (matrix[a & 31] & (1u << (b & 31))) != 0; }

  /// Exact ray hits along a unit direction; accept filters colliders (and the object holding them).
  void CastRay(Vector3 origin, Vector3 dir, float length,
               const RayFilter& accept, std::vector<RayHitInfo>& out,
               bool closestOnly) const;
  void UpdateWheels(float dt);
  void UpdateWheel(WheelCollider& w, PhysicsBody& b, float dt);
  void CollectContacts();
  void DeliverEvents();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::unordered_map<Collider*, std::unique_ptr<PhysicsShapeSlot>> slots;
  std::unordered_map<Rigidbody*, std::unique_ptr<PhysicsBody>> bodies;
  std::vector<Rigidbody*> bodyOrder;  // creation order, so steps are repeatable
  std::vector<Collider*> colliderOrder;
  std::vector<WheelCollider*> wheels;
  std::vector<PhysicsShapeSlot*> staticSlots;  // colliders with no body, for the moved-transform check
  bool attachmentsDirty = true;
  uint32_t matrix[32];
  Vector3 gravity{0, -9.81f, 0};
  float lastDt = 0.02f;

  // Kept from step to step, so the contact callbacks allocate nothing once these have grown.
  TouchingPairs previous, current;
  std::vector<FoundContact> found;
  Collision forA, forB;
  std::vector<Ref<Component>> receiverComponents;
  // Buffers of the step and the queries, kept so that neither allocates.
  std::vector<PhysicsBody*> wheelOwners;
  std::vector<RayHitInfo> wheelHits, queryHits;
  mutable std::vector<const btCollisionObject*> rayCandidates;
  std::vector<std::vector<PhysicsShapeSlot*>> solidsBefore;
};

}  // namespace vq
