// A prefab is a name and a builder; Instantiate makes a fresh object tree from it.
#pragma once
#include <functional>
#include <string>

#include "platform/core/GameObject.h"

namespace vq {

struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

/// Builds the prefab with its root at the world pose given (under parent if any); the tree wakes after
/// the builder has finished. The instance is named as the prefab.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
template <class T>
T* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
  GameObject* go = Instantiate(prefab, position, rotation, parent);
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace vq
