// Base of a scene's context: the one component, on a root object of the scene, through which the
// parts of that scene find each other and the services they call. The scene builder makes it and
// fills it; a part looks it up once, when it wakes, through its own object's scene, so the parts of
// two scenes (one loading, one unloading) never reach each other. A test builds one with fakes.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace vq {

class SceneContext : public Component {
 public:
  /// The context of type T on a root object of scene; null when it has none.
  template <class T>
  static T* InScene(const Scene* scene) {
    Engine* engine = Engine::current();
    if (!engine || !scene) return nullptr;
    for (const auto& o : engine->objects())
      if (o->scene() == scene && !o->isBeingDestroyed() && !o->transform()->parent())
        if (T* t = o->template GetComponent<T>()) return t;
    return nullptr;
  }
  /// The context of type T on a root object of obj's own scene; null when that scene has none.
  template <class T>
  static T* Find(const GameObject* obj) {
    return obj ? InScene<T>(obj->scene()) : nullptr;
  }
  template <class T>
  static T* Find(const Component* c) {
    return c ? Find<T>(c->gameObject()) : nullptr;
  }

  /// Puts part into an empty slot: the first part of a kind to wake in the scene is the scene's.
  template <class T>
  static void Claim(Ref<T>& slot, T* part) {
    if (!slot) slot = part;
  }
};

}  // namespace vq
