// What is there to draw: the enabled cameras, lights, mesh renderers and particle systems of the
// running engine, kept by the components themselves as they are enabled and disabled, and the state
// the renderer keeps per mesh renderer in a slot the renderer holds for its whole life (so a frame
// looks nothing up, and a pooled object coming back into use costs nothing).
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Engine.h"
#include "platform/math/Bounds.h"

namespace vq {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Transform;

struct RendererState {
  const Transform* transform = nullptr;
  const Transform* root = nullptr;  // the top of its object tree
  uint64_t transformVersion = ~0ull, meshSerial = 0, meshVersion = 0;
  glm::mat4 localToRoot{1.0f};
  // Counted in frames it was drawn in, so a pooled object comes back as still or moving as it went.
  int64_t framesSeen = 0;
  int64_t lastLocalChange = -1000;  // when its place in its tree last changed; a new part starts still
  Bounds bounds;                // world space
  Bounds rootBounds;            // in its root's space: a move of the root alone moves this box
  uint64_t rootOffset = 0;      // its transform's version less its root's: moves when it moves in its tree
  uint64_t part = 0;            // its mesh and its place in its tree, hashed (names merged geometry); 0 until still
};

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
  std::vector<RendererState> slots;

  int AcquireSlot() {
    if (!freeSlots_.empty()) {
      const int s = freeSlots_.back();
      freeSlots_.pop_back();
      slots[static_cast<size_t>(s)] = RendererState{};
      return s;
    }
    slots.emplace_back();
    return static_cast<int>(slots.size() - 1);
  }
  void ReleaseSlot(int s) {
    if (s >= 0 && static_cast<size_t>(s) < slots.size()) freeSlots_.push_back(s);
  }

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) { std::erase(list, item); }

 private:
  std::vector<int> freeSlots_;
};

}  // namespace vq
