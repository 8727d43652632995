// A piece of behaviour on a GameObject, with the engine's life cycle:
// Awake and OnEnable when its object becomes active (parents before children), Start before its first
// Update, then per frame FixedUpdate (at the fixed step), Update, LateUpdate; OnDisable when its object
// is deactivated or it is disabled (children before parents); OnDestroy when destroyed, after OnDisable.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vq {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  /// True while enabled on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return enableDelivered_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  /// Runs the routine until its first wait, then resumes it on the frame loop.
  /// Stops with this component's object (deactivation or destruction).
  Coroutine StartCoroutine(Routine r);
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();
  /// Calls f after delay seconds of game time (a routine of this component).
  Coroutine Invoke(std::function<void()> f, float delay);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableDelivered_ = false;
  bool destroyed_ = false;
  // Which per-frame callbacks this type overrides; only those are dispatched.
  bool hasFixedUpdate_ = false, hasUpdate_ = false, hasLateUpdate_ = false;
  int listSlot_[3] = {-1, -1, -1};
  std::vector<uint32_t> routines_;
};

template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;

namespace detail {
template <class T>
void MarkOverrides(Component& c, bool& fixedUpdate, bool& update, bool& lateUpdate) {
  (void)c;
  fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
}
}  // namespace detail

}  // namespace vq
