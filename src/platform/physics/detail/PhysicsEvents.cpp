// Contact and trigger callbacks: the touching pairs of a step are compared with the previous step's,
// and Enter/Stay/Exit go to the components of both sides (and of their bodies' objects) after the step.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace vq {

namespace {

// Points further apart than this are kept by Bullet for the next step but are not a touch yet.
constexpr float kTouchDistance = 0.01f;

// A body's velocity as the step began, before the contact changed it.
Vector3 ApproachVelocity(const PhysicsBody* b) { return b ? FromBt(b->stepStartLinear) : Vector3{}; }

enum class Phase { Enter, Stay, Exit };

// The objects that hear about a collider's contacts: its own and, when different, its body's.
std::vector<Ref<GameObject>> Receivers(Collider* c) {
  std::vector<Ref<GameObject>> out{Ref<GameObject>(c->gameObject())};
  if (Rigidbody* rb = c->attachedRigidbody())
    if (rb->gameObject() != c->gameObject()) out.emplace_back(rb->gameObject());
  return out;
}

// Collision messages go to every component of an active object (also disabled ones, so that a
// component can switch itself back on from a contact), re-checked before each call because a
// callback may deactivate or destroy things.
template <class F>
void Notify(const Ref<GameObject>& ref, F&& call) {
  GameObject* go = ref.get();
  if (!go) return;
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components()) comps.emplace_back(c.get());
  for (auto& rc : comps) {
    if (!ref || !ref->activeInHierarchy()) return;
    if (Component* c = rc.get()) call(*c);
  }
}

Collision MakeCollision(Collider* self, Collider* other, const PairState& ps, bool selfIsA) {
  Collision col;
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = other->gameObject();
  col.transform = other->transform();
  col.relativeVelocity = selfIsA ? ps.relativeVelocity : -ps.relativeVelocity;
  Vector3 impulse{};
  for (const PairContact& pc : ps.contacts) {
    ContactPoint cp;
    cp.point = pc.point;
    cp.normal = selfIsA ? pc.normalOnB : -pc.normalOnB;
    cp.thisCollider = self;
    cp.otherCollider = other;
    cp.separation = pc.separation;
    col.contacts.push_back(cp);
    impulse += cp.normal * pc.impulse;
  }
  col.impulse = impulse;
  return col;
}

void Deliver(const PairState& ps, Phase phase) {
  Collider* a = ps.a.get();
  Collider* b = ps.b.get();
  if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
  if (ps.trigger) {
    for (const Ref<GameObject>& go : Receivers(a))
      Notify(go, [&](Component& c) {
        if (!ps.b) return;
        if (phase == Phase::Enter) c.OnTriggerEnter(b);
        else if (phase == Phase::Stay) c.OnTriggerStay(b);
        else c.OnTriggerExit(b);
      });
    if (!ps.a || !ps.b) return;
    for (const Ref<GameObject>& go : Receivers(b))
      Notify(go, [&](Component& c) {
        if (!ps.a) return;
        if (phase == Phase::Enter) c.OnTriggerEnter(a);
        else if (phase == Phase::Stay) c.OnTriggerStay(a);
        else c.OnTriggerExit(a);
      });
    return;
  }
  Collision forA = MakeCollision(a, b, ps, true);
  Collision forB = MakeCollision(b, a, ps, false);
  for (const Ref<GameObject>& go : Receivers(a))
    Notify(go, [&](Component& c) {
      if (!ps.a || !ps.b) return;  // a callback destroyed one side at once
      if (phase == Phase::Enter) c.OnCollisionEnter(forA);
      else if (phase == Phase::Stay) c.OnCollisionStay(forA);
      else c.OnCollisionExit(forA);
    });
  if (!ps.a || !ps.b) return;
  for (const Ref<GameObject>& go : Receivers(b))
    Notify(go, [&](Component& c) {
      if (!ps.a || !ps.b) return;
      if (phase == Phase::Enter) c.OnCollisionEnter(forB);
      else if (phase == Phase::Stay) c.OnCollisionStay(forB);
      else c.OnCollisionExit(forB);
    });
}

}  // namespace

void PhysicsWorldImpl::CollectContacts() {
  current.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger() || c1->isTrigger();
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      if (!LayersCollide(c0->gameObject()->layer(), c1->gameObject()->layer())) continue;
      const bool flip = c1->serial() < c0->serial();
      Collider* a = flip ? c1 : c0;
      Collider* b = flip ? c0 : c1;
      PairKey key{a->serial(), b->serial()};
      auto [it, fresh] = current.try_emplace(key);
      PairState& ps = it->second;
      Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      // Bullet's normal points from its second object towards its first.
      Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);
      if (flip) normalOnB = -normalOnB;
      if (fresh) {
        ps.a = a;
        ps.b = b;
        ps.trigger = trigger;
        const PhysicsBody* ba = a->slot_ && a->slot_->owner ? a->slot_->owner : nullptr;
        const PhysicsBody* bb = b->slot_ && b->slot_->owner ? b->slot_->owner : nullptr;
        ps.relativeVelocity = ApproachVelocity(bb) - ApproachVelocity(ba);
      }
      if (!trigger) ps.contacts.push_back({point, normalOnB, pt.getDistance(), pt.getAppliedImpulse()});
    }
  }
}

void PhysicsWorldImpl::DeliverEvents() {
  auto now = std::move(current);
  current.clear();
  auto before = std::move(previous);
  previous = now;
  for (auto& [key, ps] : now) Deliver(ps, before.count(key) ? Phase::Stay : Phase::Enter);
  for (auto& [key, ps] : before)
    if (!now.count(key)) Deliver(ps, Phase::Exit);
}

}  // namespace vq
