// Keeping Bullet in step with the scene: which body each collider belongs to, the compound shapes,
// poses in both directions, the fixed step itself and the rotation locks in the body's own axes.
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace vq {

namespace {

// Tag stored in a collision object's user index. It tells which type the user pointer has, so it
// must be checked before the pointer is cast.
enum ObjectKind { KindSlot = 1, KindBody = 2 };

int LayerOf(const PhysicsShapeSlot* s) { return s->collider->gameObject()->layer(); }

// Per-child layer test inside compound shapes (bodies with several colliders).
bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
  // The callback is a plain global function, so the way to the layer matrix leads from the shape
  // to its slot and from there to its world.
  auto* a = static_cast<const PhysicsShapeSlot*>(s0->getUserPointer());
  auto* b = static_cast<const PhysicsShapeSlot*>(s1->getUserPointer());
  if (!a || !b || !a->world) return true;
  return a->world->LayersCollide(LayerOf(a), LayerOf(b));
}

}  // namespace

// Decides which collision objects may touch: the layer matrix, no self contacts, and the rule that
// something must move (a dynamic body for solid contacts, any body for trigger overlaps).
struct PairRules {
  static const PhysicsShapeSlot* Slot(const btCollisionObject* o) {
    return o->getUserIndex() == KindSlot ? static_cast<const PhysicsShapeSlot*>(o->getUserPointer()) : nullptr;
  }
  static const PhysicsBody* Body(const btCollisionObject* o) {
    return o->getUserIndex() == KindBody ? static_cast<const PhysicsBody*>(o->getUserPointer()) : nullptr;
  }
  // Asked when the broadphase forms a pair and again before the narrow phase. A slot stands for
  // the body it rides on, a compound for its own body, and a static collider for none.
  static bool Allowed(const PhysicsWorldImpl& w, const btCollisionObject* o0, const btCollisionObject* o1) {
    const PhysicsShapeSlot* s0 = Slot(o0);
    const PhysicsShapeSlot* s1 = Slot(o1);
    const PhysicsBody* b0 = s0 ? s0->owner : Body(o0);
    const PhysicsBody* b1 = s1 ? s1->owner : Body(o1);
    if (b0 && b0 == b1) return false;
    if (s0 && s1 && !w.LayersCollide(LayerOf(s0), LayerOf(s1))) return false;
    bool trigger = (s0 && s0->collider->isTrigger()) || (s1 && s1->collider->isTrigger());
    // A static trigger ignores static colliders, while a trigger riding on any body, even a
    // kinematic one, does meet them.
    if (trigger) return b0 || b1;
    // A solid collider with a body lives in that body's compound, so a slot that gets this far is
    // static. Two kinematic bodies make no solid contact either.
    bool dyn0 = !s0 && b0 && !b0->rb->isKinematic();
    bool dyn1 = !s1 && b1 && !b1->rb->isKinematic();
    return dyn0 || dyn1;
  }
};

namespace {

struct LayerFilter : btOverlapFilterCallback {
  explicit LayerFilter(const PhysicsWorldImpl* w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return PairRules::Allowed(*world, static_cast<btCollisionObject*>(p0->m_clientObject),
                              static_cast<btCollisionObject*>(p1->m_clientObject));
  }
  const PhysicsWorldImpl* world;
};

struct RuleDispatcher : btCollisionDispatcher {
  RuleDispatcher(btCollisionConfiguration* c, const PhysicsWorldImpl* w) : btCollisionDispatcher(c), world(w) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    // Sleeping pairs keep their last contacts, so a resting stack keeps reporting that it touches.
    if (!a->isActive() && !b->isActive()) return false;
    return PairRules::Allowed(*world, a, b);
  }
  const PhysicsWorldImpl* world;
};

Vector3 AbsV(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

btTransform MakeTransform(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// A collider's weight in the automatic centre of mass is the volume of its bounding box, so a
// sphere of radius 0.5 counts as 1. The floor keeps the total above zero.
float ShapeVolume(const PhysicsShapeSlot& s) {
  btVector3 lo, hi;
  s.shape->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 d = hi - lo;
  return std::max(d.x() * d.y() * d.z(), 1e-6f);
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl() {
  for (auto& row : matrix) row = ~0u;
  MakeBullet();
}

// Takes the old Bullet objects down with users before what they use: the world points at the
// solver, broadphase and dispatcher, and the dispatcher draws on the pools in config. No body or
// collider may still be in the old world.
void PhysicsWorldImpl::MakeBullet() {
  world.reset();
  filter.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
  // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (4 MiB, all touched when
  // made); a race with 64 cars uses under 10 and 20. Past these pools Bullet takes more from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<RuleDispatcher>(config.get(), this);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  // Static colliders are refreshed when they move; each step only refreshes what moves.
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<LayerFilter>(this);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  // These hooks are global to the process, so several worlds share them; that is why each slot
  // carries its own world pointer.
  gCompoundChildShapePairCallback = ChildShapesMayTouch;
  gCompoundCompoundChildShapePairCallback = ChildShapesMayTouch;
}

// Parked entries stay in the maps and count as well, so this returns false until each body and
// collider has been forgotten, not just removed.
bool PhysicsWorldImpl::ResetIfEmpty() {
  if (!bodies.empty() || !slots.empty() || !wheels.empty()) return false;
  MakeBullet();
  bodyOrder.clear();
  colliderOrder.clear();
  staticSlots.clear();
  previous.clear();
  current.clear();
  attachmentsDirty = true;
  lastDt = 0.02f;
  return true;
}

// Components may outlive the world, so their links to it are cleared. Objects leave Bullet before
// the maps free them.
PhysicsWorldImpl::~PhysicsWorldImpl() {
  // A parked entry's owner may be gone already: only live entries are told.
  for (auto& [rb, b] : bodies) {
    if (b->parked) continue;
    if (b->inWorld) world->removeRigidBody(b->body.get());
    rb->body_ = nullptr;
  }
  for (auto& [c, s] : slots) {
    if (s->parked) continue;
    if (s->inWorld) world->removeCollisionObject(s->object.get());
    c->slot_ = nullptr;
  }
  for (WheelCollider* w : wheels) w->registered_ = false;
  bodies.clear();
  slots.clear();
  world.reset();  // before the filter it points at
}

// Only registers the collider; the next Sync finds its body and builds its shape. Sync walks
// colliderOrder, so the order of adding decides the order of children in a compound.
void PhysicsWorldImpl::AddCollider(Collider* c) {
  if (c->slot_) return;
  PhysicsShapeSlot* s;
  if (auto it = slots.find(c); it != slots.end()) {
    // Back from the pool: the slot starts over as a new one would, keeping its collision object.
    s = it->second.get();
    std::unique_ptr<btCollisionObject> object = std::move(s->object);
    *s = PhysicsShapeSlot{};
    s->object = std::move(object);
  } else {
    auto made = std::make_unique<PhysicsShapeSlot>();
    s = made.get();
    slots.emplace(c, std::move(made));
  }
  s->collider = c;
  s->world = this;
  c->slot_ = s;
  colliderOrder.push_back(c);
  attachmentsDirty = true;
}

void PhysicsWorldImpl::RemoveCollider(Collider* c) {
  auto it = slots.find(c);
  if (it == slots.end() || it->second->parked) return;
  PhysicsShapeSlot* s = it->second.get();
  if (s->inWorld) {
    // Neighbours are woken while the contacts still exist. A body asleep on a removed floor would
    // otherwise stay hanging in the air.
    WakeTouching(s->object.get());
    world->removeCollisionObject(s->object.get());
  }
  if (PhysicsBody* owner = s->owner) {
    std::erase(owner->solids, s);
    std::erase(owner->triggers, s);
    // The compound must let go of the shape before the shape goes.
    RebuildShape(*owner);
  }
  c->slot_ = nullptr;
  std::erase(staticSlots, s);
  s->owner = nullptr;
  s->inWorld = false;
  s->parked = true;
  std::erase(colliderOrder, c);
  attachmentsDirty = true;
}

// RemoveCollider goes first, as it takes the object out of Bullet and the shape out of its
// compound before the erase frees both.
void PhysicsWorldImpl::ForgetCollider(Collider* c) {
  RemoveCollider(c);
  slots.erase(c);
}

void PhysicsWorldImpl::ColliderChanged(Collider* c) {
  if (!c->slot_) return;
  c->slot_->shapeDirty = true;
  attachmentsDirty = true;  // a trigger flag change moves it between compound and own object
}

// Starts the body at its transform's pose with an empty compound, which the next Sync fills.
// Bullet's frame sits at the centre of mass, so the offset is added on the way in and BodyPosition
// takes it off on the way out.
void PhysicsWorldImpl::AddBody(Rigidbody* rb) {
  if (rb->body_) return;
  PhysicsBody* b;
  if (auto it = bodies.find(rb); it != bodies.end()) {
    // Back from the pool: built again in place exactly as a new body is, in the memory it had.
    b = it->second.get();
    std::unique_ptr<btCompoundShape> compound = std::move(b->compound);
    std::unique_ptr<btRigidBody> body = std::move(b->body);
    std::vector<PhysicsShapeSlot*> solids = std::move(b->solids), triggers = std::move(b->triggers);
    *b = PhysicsBody{};
    solids.clear();
    triggers.clear();
    b->solids = std::move(solids);
    b->triggers = std::move(triggers);
    compound->~btCompoundShape();
    new (compound.get()) btCompoundShape(true, 4);
    b->compound = std::move(compound);
    b->body = std::move(body);
  } else {
    auto made = std::make_unique<PhysicsBody>();
    b = made.get();
    b->compound = std::make_unique<btCompoundShape>(true, 4);
    b->solids.reserve(8);  // most bodies have a few colliders; the lists keep this room when pooled
    b->triggers.reserve(4);
    bodies.emplace(rb, std::move(made));
  }
  b->rb = rb;
  b->com = rb->centerOfMass_;
  // There is no motion state, since CatchUp and WriteBack carry the poses. The inertia of 1 is a
  // start value that ApplyMassProps replaces through ApplyBodyFlags below.
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, b->compound.get(), btVector3(1, 1, 1));
  if (b->body) {
    b->body->~btRigidBody();
    new (b->body.get()) btRigidBody(info);
  } else {
    b->body = std::make_unique<btRigidBody>(info);
  }
  b->body->setUserIndex(KindBody);
  b->body->setUserPointer(b);
  b->body->setFlags(0);  // no gyroscopic term: it fights rotation locks made with zero inertia
  b->body->setSleepingThresholds(0.05f, 0.05f);
  b->body->setFriction(0.6f);
  b->body->setRestitution(0.0f);
  Transform* t = rb->transform();
  b->body->setWorldTransform(MakeTransform(t->position() + t->rotation() * b->com, t->rotation()));
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  rb->body_ = b;
  PhysicsBody* raw = b;
  bodyOrder.push_back(rb);
  ApplyBodyFlags(*raw);
  raw->body->setLinearVelocity(ToBt(rb->pendingVelocity_));
  raw->body->setAngularVelocity(ToBt(rb->pendingAngularVelocity_));
  raw->writtenVersion = t->version();
  attachmentsDirty = true;
}

// Parks the body for reuse and lets its colliders go. With no owner and attachmentsDirty set, the
// next Sync gives them to a body further up or makes them static.
void PhysicsWorldImpl::RemoveBody(Rigidbody* rb) {
  auto it = bodies.find(rb);
  if (it == bodies.end() || it->second->parked) return;
  PhysicsBody* b = it->second.get();
  if (b->inWorld) WakeTouching(b->body.get());
  // A body taken out of the world (its object deactivated) comes back at rest, as pooled objects expect.
  rb->pendingVelocity_ = {};
  rb->pendingAngularVelocity_ = {};
  if (b->inWorld) world->removeRigidBody(b->body.get());
  for (PhysicsShapeSlot* s : b->solids) s->owner = nullptr;
  for (PhysicsShapeSlot* s : b->triggers) s->owner = nullptr;
  while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
  rb->body_ = nullptr;
  b->inWorld = false;
  b->solids.clear();
  b->triggers.clear();
  b->parked = true;
  std::erase(bodyOrder, rb);
  attachmentsDirty = true;
}

void PhysicsWorldImpl::ForgetBody(Rigidbody* rb) {
  RemoveBody(rb);
  bodies.erase(rb);
}

void PhysicsWorldImpl::BodyFlagsChanged(Rigidbody* rb) {
  if (rb->body_) ApplyBodyFlags(*rb->body_);
}

void PhysicsWorldImpl::AddWheel(WheelCollider* w) {
  if (w->registered_) return;
  w->registered_ = true;
  wheels.push_back(w);
}

void PhysicsWorldImpl::RemoveWheel(WheelCollider* w) {
  if (!w->registered_) return;
  w->registered_ = false;
  std::erase(wheels, w);
}

// Scale is baked into the shape, so a new scale needs a new shape. Negative scales count by their
// size, and the small floors keep zero-sized colliders from giving degenerate shapes.
std::unique_ptr<btCollisionShape> PhysicsWorldImpl::MakeShape(const Collider& c, Vector3 scale) {
  scale = AbsV(scale);
  switch (c.shape_) {
    case Collider::Shape::Box: {
      const auto& box = static_cast<const BoxCollider&>(c);
      Vector3 half = Vector3::Scale(AbsV(box.size_), scale) * 0.5f;
      half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case Collider::Shape::Sphere: {
      const auto& sph = static_cast<const SphereCollider&>(c);
      // A sphere cannot be stretched, so the largest scale wins: radius 0.5 under scale (1, 3, 2)
      // becomes 1.5.
      float s = std::max({scale.x, scale.y, scale.z});
      return std::make_unique<btSphereShape>(std::max(std::fabs(sph.radius_) * s, 1e-4f));
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      int axis = std::clamp(cap.direction_, 0, 2);
      float along = scale[axis];
      float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      float r = std::max(std::fabs(cap.radius_) * across, 1e-4f);
      // Bullet's capsule height leaves out the caps. Height 2 with radius 0.5 gives a cylinder of
      // 1; height 0.5 would give -0.5 and is held at 0, which leaves a sphere.
      float cyl = std::max(std::fabs(cap.height_) * along - 2 * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
      return std::make_unique<btCapsuleShape>(r, cyl);
    }
  }
  return std::make_unique<btSphereShape>(0.5f);
}

// World pose of a collider's shape: its object's pose with the centre offset (scaled) applied.
static void ShapeWorldPose(const Collider& c, Vector3& pos, Quaternion& rot) {
  Transform* t = c.transform();
  pos = t->TransformPoint(c.center());
  rot = t->rotation();
}

static btTransform RelativeTo(const Collider& c, Vector3 bodyPos, Quaternion bodyRot) {
  Vector3 p;
  Quaternion q;
  ShapeWorldPose(c, p, q);
  Quaternion inv = Quaternion::Inverse(bodyRot);
  return MakeTransform(inv * (p - bodyPos), (inv * q).normalized());
}

// Refills the compound from b.solids in two passes, as children can be placed only once the centre
// is known. Child i must stay solids[i]: ColliderOf, SetCenterOfMass and RefreshChildPoses all
// index by that order.
void PhysicsWorldImpl::RebuildShape(PhysicsBody& b) {
  btCompoundShape& comp = *b.compound;
  while (comp.getNumChildShapes() > 0) comp.removeChildShapeByIndex(comp.getNumChildShapes() - 1);
  Transform* t = b.rb->transform();
  Vector3 bodyPos = t->position();
  Quaternion bodyRot = t->rotation();
  Vector3 weighted{};
  float volume = 0;
  for (size_t i = 0; i < b.solids.size(); ++i) {
    PhysicsShapeSlot& s = *b.solids[i];
    s.relative = RelativeTo(*s.collider, bodyPos, bodyRot);
    s.childIndex = static_cast<int>(i);
    float v = ShapeVolume(s);
    weighted += FromBt(s.relative.getOrigin()) * v;
    volume += v;
  }
  // A box of volume 2 at x = 0 and one of volume 1 at x = 3 give a centre at x = 1. Without
  // colliders it is the object's origin.
  if (!b.rb->centerOfMassSet_) b.com = volume > 0 ? weighted / volume : Vector3{};
  for (PhysicsShapeSlot* s : b.solids) {
    btTransform child = s->relative;
    child.setOrigin(child.getOrigin() - ToBt(b.com));
    comp.addChildShape(child, s->shape.get());
  }
  comp.recalculateLocalAabb();
  // The object stays where it is; the centre of mass frame follows the new offset.
  btTransform w = MakeTransform(bodyPos + bodyRot * b.com, bodyRot);
  b.body->setWorldTransform(w);
  b.body->setInterpolationWorldTransform(w);
  ApplyMassProps(b);
  b.shapeDirty = false;
  if (!b.rb->isKinematic_) b.body->activate(true);
  if (b.inWorld) world->updateSingleAabb(b.body.get());
}

// The inertia comes from the compound's children, so this must run again after each change of
// shape or centre of mass, as RebuildShape and SetCenterOfMass do.
void PhysicsWorldImpl::ApplyMassProps(PhysicsBody& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (rb.isKinematic_) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // Bullet marks mass-less bodies static; a kinematic one must stay in the moving set.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.updateInertiaTensor();
    return;
  }
  btVector3 inertia;
  if (rb.inertiaSet_) {
    inertia = ToBt(rb.inertiaTensor_);
  } else if (b.compound->getNumChildShapes() > 0) {
    b.compound->calculateLocalInertia(rb.mass_, inertia);
  } else {
    // Without colliders the body turns like a solid unit cube: m·(1² + 1²)/12 = m/6, so 6 kg gives
    // 1 about each axis.
    inertia = btVector3(1, 1, 1) * (rb.mass_ / 6.0f);
  }
  body.setMassProps(rb.mass_, inertia);
  // Rotation locks act about the body's own axes: with no inverse inertia about a local axis, no
  // torque or contact can start a turn about it however the body is oriented.
  btVector3 inv = body.getInvInertiaDiagLocal();
  int c = rb.constraints_;
  if (c & RigidbodyConstraints::FreezeRotationX) inv.setX(0);
  if (c & RigidbodyConstraints::FreezeRotationY) inv.setY(0);
  if (c & RigidbodyConstraints::FreezeRotationZ) inv.setZ(0);
  // Has to come after setMassProps, which works out the inverse inertia anew and would undo the
  // zeros.
  body.setInvInertiaDiagLocal(inv);
  body.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                 c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                 c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
  body.updateInertiaTensor();
}

// Takes the body out of the world and puts it back, so that Bullet sorts it by its new flags and
// its pairs go through the filter again. Its old contacts end with the removal.
void PhysicsWorldImpl::ApplyBodyFlags(PhysicsBody& b) {
  btRigidBody& body = *b.body;
  bool wasIn = b.inWorld;
  if (wasIn) world->removeRigidBody(&body);
  if (b.rb->isKinematic_) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    // The flag still tells the previous state here. Leaving kinematic drops the velocity Bullet
    // derived from the motion, while a body that was dynamic already keeps its own.
    bool wasKinematic = (body.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    if (wasKinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  body.setInterpolationWorldTransform(body.getWorldTransform());
  ApplyMassProps(b);
  world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
  // addRigidBody sets world gravity on dynamic bodies; the body's own choice wins.
  body.setGravity(b.rb->useGravity_ && !b.rb->isKinematic_ ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorldImpl::SetCenterOfMass(PhysicsBody& b, Vector3 com) {
  if ((com - b.com).sqrMagnitude() < 1e-12f) return;
  btRigidBody& body = *b.body;
  Quaternion rot = BodyRotation(b);
  Vector3 objectPos = BodyPosition(b);
  Vector3 oldCom = FromBt(body.getWorldTransform().getOrigin());
  Vector3 newCom = objectPos + rot * com;
  // Linear velocity belongs to the centre, so it is carried to the new point: a spin of (0, 0, 2)
  // and a shift of (1, 0, 0) add (0, 2, 0).
  btVector3 v = body.getLinearVelocity() + body.getAngularVelocity().cross(ToBt(newCom - oldCom));
  b.com = com;
  btCompoundShape& comp = *b.compound;
  for (int i = 0; i < comp.getNumChildShapes() && i < static_cast<int>(b.solids.size()); ++i) {
    btTransform child = b.solids[static_cast<size_t>(i)]->relative;
    child.setOrigin(child.getOrigin() - ToBt(com));
    comp.updateChildTransform(i, child, false);
  }
  comp.recalculateLocalAabb();
  btTransform w = MakeTransform(newCom, rot);
  body.setWorldTransform(w);
  body.setInterpolationWorldTransform(w);
  ApplyMassProps(b);
  if (!b.rb->isKinematic_) body.setLinearVelocity(v);
  if (b.inWorld) world->updateSingleAabb(&body);
}

// With com (0, 1, 0) and an unrotated Bullet frame at (5, 3, 0), the object is at (5, 2, 0).
Vector3 PhysicsWorldImpl::BodyPosition(const PhysicsBody& b) const {
  const btTransform& w = b.body->getWorldTransform();
  return FromBt(w.getOrigin()) - FromBt(w.getRotation()) * b.com;
}

Quaternion PhysicsWorldImpl::BodyRotation(const PhysicsBody& b) const {
  return FromBt(b.body->getWorldTransform().getRotation()).normalized();
}

// Sets the new pose at once. With sweep, the interpolation transform keeps the old pose and Bullet
// derives a kinematic body's velocity from the difference: 0.1 units in a step of 0.02 s give 5
// units/s to push with. Without sweep the jump carries no speed.
void PhysicsWorldImpl::TeleportBody(PhysicsBody& b, Vector3 pos, Quaternion rot, bool sweep) {
  btTransform w = MakeTransform(pos + rot * b.com, rot);
  b.body->setWorldTransform(w);
  b.body->updateInertiaTensor();  // the world-frame inertia turns with the body
  if (!sweep) b.body->setInterpolationWorldTransform(w);
  if (!b.rb->isKinematic_) b.body->activate(true);
  if (b.inWorld) world->updateSingleAabb(b.body.get());
  RefreshRiders(b);
}

// Wakes the dynamic bodies that share a contact manifold with o. It must run before o leaves the
// world, since removal destroys those manifolds. The search goes through the whole manifold list.
void PhysicsWorldImpl::WakeTouching(const btCollisionObject* o) {
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
    if (other && other->getUserIndex() == KindBody) {
      auto* b = static_cast<const PhysicsBody*>(other->getUserPointer());
      if (!b->rb->isKinematic()) b->body->activate(true);
    }
  }
}

// Triggers are separate objects that Bullet does not carry along with the body, so their poses and
// boxes are rewritten after the body has been moved.
void PhysicsWorldImpl::RefreshRiders(PhysicsBody& b) {
  for (PhysicsShapeSlot* s : b.triggers) {
    if (!s->inWorld) continue;
    s->object->setWorldTransform(RidingPose(*s));
    world->updateSingleAabb(s->object.get());
  }
}

// WriteBack stores the version its own write leaves behind, so a difference here means that
// something else has moved the transform since.
void PhysicsWorldImpl::CatchUp(PhysicsBody& b) {
  Transform* t = b.rb->transform();
  if (t->version() == b.writtenVersion) return;
  // Moved through its transform: the body goes there at once.
  TeleportBody(b, t->position(), t->rotation(), false);
  b.writtenVersion = t->version();
}

void PhysicsWorldImpl::WriteBack(PhysicsBody& b) {
  Transform* t = b.rb->transform();
  t->SetPositionAndRotation(BodyPosition(b), BodyRotation(b));
  b.writtenVersion = t->version();
  RefreshRiders(b);
}

// Takes out the part of the spin about each frozen axis; the basis columns are the body's axes in
// world space. Unrotated with z frozen, (1, 2, 3) becomes (1, 2, 0). The shift relies on the three
// rotation flags being consecutive bits.
void PhysicsWorldImpl::ProjectFrozenAngular(PhysicsBody& b) {
  int c = b.rb->constraints_;
  if (!(c & RigidbodyConstraints::FreezeRotation)) return;
  btRigidBody& body = *b.body;
  btVector3 w = body.getAngularVelocity();
  const btMatrix3x3& basis = body.getWorldTransform().getBasis();
  for (int axis = 0; axis < 3; ++axis) {
    if (!(c & (RigidbodyConstraints::FreezeRotationX << axis))) continue;
    btVector3 a = basis.getColumn(axis);
    w -= a * w.dot(a);
  }
  body.setAngularVelocity(w);
}

// Keeps the spin's axis and shortens its length: 14 under a cap of 7 is halved, and a cap of 0
// stops the spin.
void PhysicsWorldImpl::ClampAngular(PhysicsBody& b) {
  btRigidBody& body = *b.body;
  btVector3 w = body.getAngularVelocity();
  float maxW = b.rb->maxAngularVelocity_;
  float len = w.length();
  if (len > maxW && len > 0) body.setAngularVelocity(w * (maxW / len));
}

// For a compound the child index is a place in solids. An index outside the list is accepted only
// when there is a single solid; otherwise the result is null, and CollectContacts skips the point.
Collider* PhysicsWorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (const PhysicsShapeSlot* s = PairRules::Slot(o)) return s->collider;
  if (const PhysicsBody* b = PairRules::Body(o)) {
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
      return b->solids[static_cast<size_t>(childIndex)]->collider;
    if (b->solids.size() == 1) return b->solids[0]->collider;
  }
  return nullptr;
}

// The nearest registered body on the object or above it wins; a Rigidbody that has no body in the
// world is passed over.
Rigidbody* PhysicsWorldImpl::OwningBody(Collider* c) {
  for (Transform* t = c->transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject()->FindComponent<Rigidbody>([](const Rigidbody& r) { return r.body_ != nullptr; }))
      return rb;
  return nullptr;
}

// Asks for a rebuild when the world scale has left the one the shape was built with. The version
// check saves working out the scale of unmoved transforms, and a slot already marked dirty is left
// to its coming rebuild.
bool PhysicsWorldImpl::ScaleChanged(PhysicsShapeSlot& s) {
  if (!s.shape || s.shapeDirty) return false;
  Transform* t = s.collider->transform();
  uint64_t v = t->version();
  if (v == s.scaleVersion) return false;
  s.scaleVersion = v;
  Vector3 now = t->lossyScale();
  if ((now - s.builtScale).sqrMagnitude() <= 1e-10f * std::max(1.0f, s.builtScale.sqrMagnitude())) return false;
  // A scaled object (a ground box stretched to a road's length) needs a new shape, not just a new pose.
  ColliderChanged(s.collider);
  return true;
}

void PhysicsWorldImpl::CheckChildScales() {
  // Colliders on child objects of a body can be scaled without the body's own transform changing.
  for (Rigidbody* rb : bodyOrder) {
    PhysicsBody& b = *rb->body_;
    for (PhysicsShapeSlot* s : b.solids) ScaleChanged(*s);
    for (PhysicsShapeSlot* s : b.triggers) ScaleChanged(*s);
  }
}

// ScaleChanged may set attachmentsDirty after the first pass has done its attachment part. The
// second pass rebuilds those shapes and records their new scale, so two passes are enough.
void PhysicsWorldImpl::Sync() {
  SyncOnce();
  // A collider found scaled needs its shape built again, which the attachment pass does.
  if (attachmentsDirty) SyncOnce();
}

// When attachments are dirty, sorts all colliders again into compounds, riding triggers and static
// objects. Then it copies in the poses that changed. The order matters, because RebuildShape reads
// the new solids lists and the shapes made for them.
void PhysicsWorldImpl::SyncOnce() {
  if (attachmentsDirty) {
    attachmentsDirty = false;
    // Only bodies whose set of colliders changes get a new compound; the others keep their contacts.
    // Swapped, not moved, so both lists keep their room from one change to the next.
    std::vector<std::vector<PhysicsShapeSlot*>>& before = solidsBefore;
    if (before.size() < bodyOrder.size()) before.resize(bodyOrder.size());
    for (size_t i = 0; i < bodyOrder.size(); ++i) {
      PhysicsBody& b = *bodyOrder[i]->body_;
      before[i].swap(b.solids);
      b.solids.clear();
      b.triggers.clear();
    }
    for (Collider* c : colliderOrder) {
      PhysicsShapeSlot& s = *c->slot_;
      if (!s.shapeDirty || !s.owner || s.childIndex < 0) continue;
      // Children go before the shape they point at is replaced below.
      btCompoundShape& comp = *s.owner->compound;
      while (comp.getNumChildShapes() > 0) comp.removeChildShapeByIndex(comp.getNumChildShapes() - 1);
      // Forces a rebuild even if the list of slots comes out the same, as the compound is now
      // empty.
      s.owner->shapeDirty = true;
    }
    staticSlots.clear();
    for (Collider* c : colliderOrder) {
      PhysicsShapeSlot& s = *c->slot_;
      Rigidbody* rb = OwningBody(c);
      PhysicsBody* owner = rb ? rb->body_ : nullptr;
      // A trigger keeps its own object even on a body, because Bullet's no-response flag holds for
      // a whole object, not for one child.
      bool ownObject = !owner || c->isTrigger();
      if (s.inWorld && (!ownObject || s.owner != owner)) {
        world->removeCollisionObject(s.object.get());
        s.inWorld = false;
      }
      s.owner = owner;
      s.childIndex = -1;
      if (s.shapeDirty || !s.shape) {
        // Bullet must not hold the object while the assignment below frees its old shape.
        if (s.inWorld) {
          world->removeCollisionObject(s.object.get());
          s.inWorld = false;
        }
        s.builtScale = c->transform()->lossyScale();
        s.scaleVersion = c->transform()->version();
        s.shape = MakeShape(*c, s.builtScale);
        s.shape->setUserPointer(&s);
        s.shapeDirty = false;
      }
      if (owner && !c->isTrigger()) {
        s.childIndex = static_cast<int>(owner->solids.size());
        owner->solids.push_back(&s);
        continue;
      }
      if (owner) owner->triggers.push_back(&s);
      else staticSlots.push_back(&s);
      if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserIndex(KindSlot);
        s.object->setUserPointer(&s);
        s.object->setFriction(0.6f);
        s.object->setRestitution(0.0f);
      }
      s.object->setCollisionShape(s.shape.get());
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      s.object->setCollisionFlags(flags);
      // Static objects sleep, so a sleeping body resting on one needs no narrow phase. Triggers
      // stay awake, so a sleeping body inside one is still tested.
      s.object->forceActivationState(c->isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      s.seenVersion = ~0ull;
      if (!s.inWorld) {
        Vector3 p;
        Quaternion q;
        ShapeWorldPose(*c, p, q);
        s.object->setWorldTransform(MakeTransform(p, q));
        world->addCollisionObject(s.object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        s.inWorld = true;
      }
    }
    for (size_t i = 0; i < bodyOrder.size(); ++i) {
      PhysicsBody& b = *bodyOrder[i]->body_;
      // The same slots in another order count as a change too, because contacts are mapped back by
      // child index.
      if (b.solids != before[i]) b.shapeDirty = true;
    }
  }
  for (Rigidbody* rb : bodyOrder) {
    PhysicsBody& b = *rb->body_;
    if (rb->transform()->version() != b.writtenVersion) {
      for (PhysicsShapeSlot* s : b.solids) ScaleChanged(*s);
      for (PhysicsShapeSlot* s : b.triggers) ScaleChanged(*s);
    }
    // The rebuild goes first, since CatchUp places the body using b.com, which it may change.
    if (b.shapeDirty) RebuildShape(b);
    CatchUp(b);
  }
  for (PhysicsShapeSlot* sp : staticSlots) {
    PhysicsShapeSlot& s = *sp;
    Collider* c = s.collider;
    uint64_t v = c->transform()->version();
    if (v == s.seenVersion) continue;
    ScaleChanged(s);
    Vector3 p;
    Quaternion q;
    ShapeWorldPose(*c, p, q);
    s.object->setWorldTransform(MakeTransform(p, q));
    world->updateSingleAabb(s.object.get());
    if (s.seenVersion != ~0ull) WakeTouching(s.object.get());
    s.seenVersion = v;
  }
}

// During a sweep the body is already ahead of its transform. The trigger's offset is therefore
// measured against the transform and then applied to the body's pose.
btTransform PhysicsWorldImpl::RidingPose(const PhysicsShapeSlot& s) const {
  const PhysicsBody& b = *s.owner;
  Vector3 bodyPos = BodyPosition(b);
  Quaternion bodyRot = BodyRotation(b);
  Transform* t = b.rb->transform();
  // Riding triggers keep their pose relative to the body's object.
  btTransform rel = RelativeTo(*s.collider, t->position(), t->rotation());
  return MakeTransform(bodyPos, bodyRot) * rel;
}

// Moves children inside the compound without a full rebuild. Mass, inertia and centre of mass stay
// as they were last set, so a leaning part does not shift the balance.
void PhysicsWorldImpl::RefreshChildPoses(PhysicsBody& b) {
  // Children on other objects of the body may have moved (a leaning body part); refresh their slots.
  Transform* bt = b.rb->transform();
  bool changed = false;
  Vector3 bodyPos = bt->position();
  Quaternion bodyRot = bt->rotation();
  for (size_t i = 0; i < b.solids.size(); ++i) {
    PhysicsShapeSlot& s = *b.solids[i];
    if (s.collider->gameObject() == b.rb->gameObject()) continue;
    btTransform rel = RelativeTo(*s.collider, bodyPos, bodyRot);
    // The comparison is with the last stored pose, so slow drift adds up until it passes about
    // 1e-5 units or 0.05 degrees. The absolute value is needed because q and -q are the same
    // rotation.
    if ((rel.getOrigin() - s.relative.getOrigin()).length2() < 1e-10f &&
        std::fabs(rel.getRotation().dot(s.relative.getRotation())) > 1 - 1e-7f)
      continue;
    s.relative = rel;
    btTransform child = rel;
    child.setOrigin(child.getOrigin() - ToBt(b.com));
    b.compound->updateChildTransform(static_cast<int>(i), child, false);
    changed = true;
  }
  if (changed) {
    b.compound->recalculateLocalAabb();
    if (b.inWorld) world->updateSingleAabb(b.body.get());
  }
}

// One fixed step: scene into Bullet, damping and wheels, simulation, poses back, contacts. dt must
// be above zero, as the damping divides by it. Scales are checked before Sync so that their
// rebuilds happen in this step.
void PhysicsWorldImpl::Step(float dt) {
  lastDt = dt;
  CheckChildScales();
  Sync();
  for (Rigidbody* rb : bodyOrder) {
    PhysicsBody& b = *rb->body_;
    RefreshChildPoses(b);
    btRigidBody& body = *b.body;
    if (rb->isKinematic_) {
      if (b.hasMovePosition || b.hasMoveRotation) {
        Vector3 p = b.hasMovePosition ? b.movePosition : BodyPosition(b);
        Quaternion q = b.hasMoveRotation ? b.moveRotation : BodyRotation(b);
        TeleportBody(b, p, q, true);
      }
      continue;
    }
    // Drag as v ← v / (1 + drag·dt), expressed as Bullet's per-second damping factor.
    auto damping = [dt](float drag) {
      if (drag <= 0) return 0.0f;
      float perStep = 1.0f / (1.0f + drag * dt);
      // Bullet multiplies velocity by (1 - damping)^dt. Drag 1 at dt 0.02 gives perStep 0.9804; to
      // the power 50 that is about 0.37, so damping is about 0.63, and Bullet gets back to 0.9804
      // per step.
      return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
    };
    body.setDamping(damping(rb->drag_), damping(rb->angularDrag_));
    body.setGravity(rb->useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
    ProjectFrozenAngular(b);
  }
  UpdateWheels(dt);
  for (Rigidbody* rb : bodyOrder) {
    PhysicsBody& b = *rb->body_;
    // CollectContacts needs the speed at which two bodies met, and after the step the solver has
    // already changed it.
    b.stepStartLinear = b.body->getLinearVelocity();
    b.stepStartAngular = b.body->getAngularVelocity();
  }
  // With zero substeps Bullet advances once by exactly dt and keeps no time left over.
  world->stepSimulation(dt, 0, dt);
  // Boxes for the poses after this step, so that queries before the next one see bodies where they are.
  world->updateAabbs();
  for (Rigidbody* rb : bodyOrder) {
    PhysicsBody& b = *rb->body_;
    if (rb->isKinematic_) {
      // Bullet works out a kinematic body's velocity inside the step, so the value stored before
      // it is replaced here.
      b.stepStartLinear = b.body->getLinearVelocity();
      b.stepStartAngular = b.body->getAngularVelocity();
      if (b.hasMovePosition || b.hasMoveRotation) WriteBack(b);
      b.hasMovePosition = b.hasMoveRotation = false;
      continue;
    }
    if (!b.body->isActive()) continue;
    // Needed again after the step: the body's axes have turned meanwhile, so a spin that was clear
    // of a frozen axis may have a part about it now.
    ProjectFrozenAngular(b);
    ClampAngular(b);
    WriteBack(b);
  }
  CollectContacts();
}

}  // namespace vq
