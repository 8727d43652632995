// What is there to draw: the enabled cameras, lights, mesh renderers and particle systems of the
// running engine, kept by the components themselves as they are enabled and disabled.
#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

namespace vq {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

class RenderWorld : public EngineService {
 public:
  /// The running engine's world, or null outside an engine.
  static RenderWorld* current() {
    Engine* e = Engine::current();
    return e ? &e->service<RenderWorld>() : nullptr;
  }
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<MeshRenderer*> renderers;
  std::vector<ParticleSystem*> particleSystems;

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) { std::erase(list, item); }
};

}  // namespace vq
