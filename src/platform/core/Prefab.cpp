/*
 * Turns a prefab into a live object tree: a root is created and handed to the builder inside a
 * build scope, which closes before the root is returned. A prefab without a builder is logged and
 * gives null.
 */
#include "platform/core/Prefab.h"

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace vq {

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!prefab) {
    Log::error("Instantiate: prefab {} has no builder", prefab.name);
    return nullptr;
  }
  GameObject* go = nullptr;
  {
    Engine::BuildScope scope;
    go = GameObject::Create(prefab.name, parent);
    if (!go) return nullptr;
    // The pose is set first so the builder can read it; a Transform subtype added there copies it
    // over.
    go->transform()->SetPositionAndRotation(position, rotation);
    prefab.build(*go);
  }
  return go;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  if (!prefab) {
    Log::error("Instantiate: prefab {} has no builder", prefab.name);
    return nullptr;
  }
  GameObject* go = nullptr;
  {
    Engine::BuildScope scope;
    go = GameObject::Create(prefab.name, parent);
    if (!go) return nullptr;
    prefab.build(*go);
  }
  return go;
}

}  // namespace vq
