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
struct Receivers {
  Ref<GameObject> objects[2];
  int count = 1;
  explicit Receivers(Collider* c) : objects{Ref<GameObject>(c->gameObject()), {}} {
    if (Rigidbody* rb = c->attachedRigidbody())
      if (rb->gameObject() != c->gameObject()) objects[count++] = Ref<GameObject>(rb->gameObject());
  }
  const Ref<GameObject>* begin() const { return objects; }
  const Ref<GameObject>* end() const { return objects + count; }
};

// Collision messages go to every component of an active object (also disabled ones, so that a
// component can switch itself back on from a contact), re-checked before each call because a
// callback may deactivate or destroy things. `comps` is the world's scratch list (calls do not nest).
template <class F>
void Notify(const Ref<GameObject>& ref, std::vector<Ref<Component>>& comps, F&& call) {
  GameObject* go = ref.get();
  if (!go) return;
  comps.clear();
  for (auto& c : go->components()) comps.emplace_back(c.get());
  for (size_t i = 0; i < comps.size(); ++i) {
    if (!ref || !ref->activeInHierarchy()) return;
    if (Component* c = comps[i].get()) call(*c);
  }
}

void MakeCollision(Collider* self, Collider* other, const PairState& ps, const std::vector<PairContact>& contacts,
                   bool selfIsA, Collision& col) {
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = other->gameObject();
  col.transform = other->transform();
  col.relativeVelocity = selfIsA ? ps.relativeVelocity : -ps.relativeVelocity;
  col.contacts.clear();
  Vector3 impulse{};
  for (uint32_t k = ps.firstContact; k < ps.firstContact + ps.contactCount; ++k) {
    const PairContact& pc = contacts[k];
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
}

void Deliver(PhysicsWorldImpl& w, const PairState& ps, const std::vector<PairContact>& contacts, Phase phase) {
  Collider* a = ps.a.get();
  Collider* b = ps.b.get();
  if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
  auto& comps = w.receiverComponents;
  if (ps.trigger) {
    for (const Ref<GameObject>& go : Receivers(a))
      Notify(go, comps, [&](Component& c) {
        if (!ps.b) return;
        if (phase == Phase::Enter) c.OnTriggerEnter(b);
        else if (phase == Phase::Stay) c.OnTriggerStay(b);
        else c.OnTriggerExit(b);
      });
    if (!ps.a || !ps.b) return;
    for (const Ref<GameObject>& go : Receivers(b))
      Notify(go, comps, [&](Component& c) {
        if (!ps.a) return;
        if (phase == Phase::Enter) c.OnTriggerEnter(a);
        else if (phase == Phase::Stay) c.OnTriggerStay(a);
        else c.OnTriggerExit(a);
      });
    return;
  }
  Collision& forA = w.forA;
  Collision& forB = w.forB;
  MakeCollision(a, b, ps, contacts, true, forA);
  MakeCollision(b, a, ps, contacts, false, forB);
  for (const Ref<GameObject>& go : Receivers(a))
    Notify(go, comps, [&](Component& c) {
      if (!ps.a || !ps.b) return;  // a callback destroyed one side at once
      if (phase == Phase::Enter) c.OnCollisionEnter(forA);
      else if (phase == Phase::Stay) c.OnCollisionStay(forA);
      else c.OnCollisionExit(forA);
    });
  if (!ps.a || !ps.b) return;
  for (const Ref<GameObject>& go : Receivers(b))
    Notify(go, comps, [&](Component& c) {
      if (!ps.a || !ps.b) return;
      if (phase == Phase::Enter) c.OnCollisionEnter(forB);
      else if (phase == Phase::Stay) c.OnCollisionStay(forB);
      else c.OnCollisionExit(forB);
    });
}

}  // namespace

const PairState* TouchingPairs::Find(const PairKey& k) const {
  const auto it = std::lower_bound(pairs.begin(), pairs.end(), k,
                                   [](const PairState& p, const PairKey& key) { return p.key < key; });
  return it != pairs.end() && it->key == k ? &*it : nullptr;
}

void PhysicsWorldImpl::CollectContacts() {
  found.clear();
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
      FoundContact& f = found.emplace_back();
      f.a = flip ? c1 : c0;
      f.b = flip ? c0 : c1;
      f.key = PairKey{f.a->serial(), f.b->serial()};
      f.order = static_cast<uint32_t>(found.size());
      f.trigger = trigger;
      const PhysicsBody* ba = f.a->slot_ && f.a->slot_->owner ? f.a->slot_->owner : nullptr;
      const PhysicsBody* bb = f.b->slot_ && f.b->slot_->owner ? f.b->slot_->owner : nullptr;
      f.relativeVelocity = ApproachVelocity(bb) - ApproachVelocity(ba);
      Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      // Bullet's normal points from its second object towards its first.
      Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);
      if (flip) normalOnB = -normalOnB;
      f.contact = {point, normalOnB, pt.getDistance(), pt.getAppliedImpulse()};
    }
  }
  // Points grouped by pair, pairs by key, each pair's points in the order Bullet gave them; the first
  // point of a pair says whether it is a trigger pair and how fast the two met.
  std::sort(found.begin(), found.end(), [](const FoundContact& x, const FoundContact& y) {
    return x.key < y.key || (x.key == y.key && x.order < y.order);
  });
  current.clear();
  for (const FoundContact& f : found) {
    if (current.pairs.empty() || !(current.pairs.back().key == f.key)) {
      PairState& ps = current.pairs.emplace_back();
      ps.key = f.key;
      ps.a = f.a;
      ps.b = f.b;
      ps.trigger = f.trigger;
      ps.relativeVelocity = f.relativeVelocity;
      ps.firstContact = static_cast<uint32_t>(current.contacts.size());
    }
    PairState& ps = current.pairs.back();
    if (!ps.trigger) {
      current.contacts.push_back(f.contact);
      ++ps.contactCount;
    }
  }
}

void PhysicsWorldImpl::DeliverEvents() {
  // What touched last step becomes `previous` for the next one, after the calls of this one.
  std::swap(previous, current);
  const TouchingPairs& now = previous;
  const TouchingPairs& before = current;
  for (const PairState& ps : now.pairs) Deliver(*this, ps, now.contacts, before.Find(ps.key) ? Phase::Stay : Phase::Enter);
  for (const PairState& ps : before.pairs)
    if (!now.Find(ps.key)) Deliver(*this, ps, before.contacts, Phase::Exit);
  current.clear();
}

}  // namespace vq
