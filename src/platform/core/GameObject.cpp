/*
 * Keeps a scene node's components, transform and tag in step with the current engine, and looks
 * nodes up by name or tag. Attaching a component, switching activity and reparenting change the
 * node first and then tell the engine, while a tag change is passed to the engine first. Lookups
 * return only objects active in the hierarchy, and find nothing when there is no current engine.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace vq {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go in reverse order; the Transform, added first, goes last.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  Engine* e = Engine::current();
  return e ? e->CreateObject(name, parent) : nullptr;
}

void GameObject::SetActive(bool active) {
  // Only the object's own flag changes here; activeInHierarchy_ is left to SyncActivation, and
  // setting the same value again does not reach the engine.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (Engine* e = Engine::current()) e->SyncActivation(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set and the component listed before the engine hears of it, because a component's
  // own lookups go through gameObject_.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (Engine* e = Engine::current()) e->OnComponentAdded(this, raw);
}

// Swaps in a Transform subtype while keeping pose, parent, children and wake state. The cast
// relies on AddComponent sending only Transform types here.
void GameObject::ReplaceTransform(std::unique_ptr<Component> c) {
  auto* t = static_cast<Transform*>(c.get());
  t->gameObject_ = this;
  if (transform_) {
    Transform* old = transform_;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    t->children_ = old->children_;
    // Overwriting the entry in place keeps the sibling order; the children must then point to the
    // new parent before the old transform is freed.
    if (t->parent_) std::replace(t->parent_->children_.begin(), t->parent_->children_.end(), old, t);
    for (Transform* ch : t->children_) ch->parent_ = t;
    t->awoken_ = old->awoken_;
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == old; });
    transform_ = t;
    t->MarkDirty();
    *it = std::move(c);  // the old transform is released here
  } else {
    transform_ = t;
    // The transform goes to the front because the destructor pops from the back and must reach it
    // last.
    components_.insert(components_.begin(), std::move(c));
  }
}

// Moves the whole subtree into the new parent's scene, using an explicit stack instead of
// recursion. An object left without a parent keeps its scene, but its activity is still synced.
void GameObject::OnParentChanged() {
  Transform* p = transform_->parent();
  if (p) {
    Scene* s = p->gameObject()->scene_;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->scene_ = s;
      for (Transform* c : g->transform_->children()) stack.push_back(c->gameObject());
    }
  }
  if (Engine* e = Engine::current()) e->SyncActivation(this);
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
  if (it != components_.end()) components_.erase(it);
}

GameObject* GameObject::Find(const std::string& name) {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  for (auto& o : e->objects())
    if (o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

void GameObject::setTag(std::string t) {
  if (t == tag_) return;
  // Retag needs both the old and the new tag, so it runs before tag_ is overwritten.
  if (engine_) engine_->Retag(this, tag_, t);
  tag_ = std::move(t);
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  // A tag list from the engine is taken as complete: if none of its objects is active, the answer
  // is null without a scan. The full scan runs only when there is no list.
  if (const std::vector<GameObject*>* tagged = e->Tagged(tag)) {
    for (GameObject* o : *tagged)
      if (o->activeInHierarchy()) return o;
    return nullptr;
  }
  for (auto& o : e->objects())
    if (o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out;
}

void GameObject::FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) {
  out.clear();
  Engine* e = Engine::current();
  if (!e) return;
  if (const std::vector<GameObject*>* tagged = e->Tagged(tag)) {
    for (GameObject* o : *tagged)
      if (o->activeInHierarchy()) out.push_back(o);
    return;
  }
  for (auto& o : e->objects())
    if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
}

}  // namespace vq
