/*
 * Connects a component to its owning object and to the current engine: identity queries go to the
 * object, while enabling and routines go to the engine. Without a current engine, enabling just
 * stores the flag and routine calls do nothing.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Log.h"

namespace vq {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
// Unlike transform(), this and the two tag calls need an owning object.
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  // Stored before the engine is told, because OnEnabledChanged reads it to choose between enabling
  // and disabling.
  enabled_ = e;
  if (Engine* en = Engine::current()) en->OnEnabledChanged(this);
}

Coroutine Component::StartCoroutine(Routine r) {
  Engine* e = Engine::current();
  if (!e || !gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
    Log::warn("StartCoroutine on inactive object {} ignored", gameObject_ ? gameObject_->name() : "?");
    // An empty handle; the routine is dropped without having been handed to the scheduler.
    return {};
  }
  return e->routines().Start(this, std::move(r));
}

void Component::StopCoroutine(Coroutine c) {
  if (Engine* e = Engine::current()) e->routines().Stop(c);
}

void Component::StopAllCoroutines() {
  if (Engine* e = Engine::current()) e->routines().StopAll(this);
}

namespace {
// f is taken by value so that it lives in the coroutine's own frame across the wait.
Routine DelayedCall(std::function<void()> f, float delay) {
  co_await WaitForSeconds(delay);
  f();
}
}  // namespace

Coroutine Component::Invoke(std::function<void()> f, float delay) {
  return StartCoroutine(DelayedCall(std::move(f), delay));
}

}  // namespace vq
