// Cull and batch, over plain data: the renderers a view sees (in its frustum and its camera's layers)
// grouped by material, layer and shadow flags and merged in world space into batches of at most
// kChunkVertices, so one moving object re-merges and re-uploads only its own chunk. Groups and their
// merged buffers are kept from frame to frame while their contents stay the same.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/detail/Frustum.h"

namespace vq {

inline constexpr size_t kChunkVertices = 32768;

/// One mesh renderer as the batcher sees it.
struct BatchItem {
  uint64_t id = 0;  // the renderer, stable while it lives
  const Material* material = nullptr;
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  Bounds bounds;  // world space
  // What its world-space vertices depend on; a merged chunk is rebuilt when any of them moves on.
  uint64_t transformVersion = 0, meshSerial = 0, meshVersion = 0;
  size_t vertexCount = 0;
  /// World-space vertices (filled when the item is merged, see CullAndBatch) and the mesh's triangles.
  const std::vector<RenderVertex>* vertices = nullptr;
  const std::vector<uint32_t>* triangles = nullptr;
};

struct ViewCull {
  Frustum view;
  std::optional<Frustum> shadow;  // set when the view draws a shadow map
  int cullingMask = ~0;           // the camera's layers
  Vector3 cameraPosition{};
};

/// What the backend draws for one view; the batches stay owned by the batcher until its next call.
struct DrawLists {
  std::vector<const DrawBatch*> opaque;       // near to far
  std::vector<const DrawBatch*> transparent;  // far to near
  std::vector<const DrawBatch*> casters;      // into the shadow map
  int visibleRenderers = 0;
  int triangles = 0;  // of the opaque and transparent batches
  void Clear();
};

class Batcher {
 public:
  Batcher();
  ~Batcher();
  /// Called for an item just before its vertices are merged, so items out of sight never need them.
  using Prepare = std::function<void(size_t item)>;
  void CullAndBatch(const std::vector<BatchItem>& items, const ViewCull& cull, int64_t frame, const Prepare& prepare,
                    DrawLists& out);
  /// Forgets groups not drawn for more than `age` frames.
  void Prune(int64_t frame, int64_t age);
  /// Forgets every group (a new backend keeps no GPU copies of the old one's batches).
  void Clear();

 private:
  struct Group;
  std::unordered_map<uint64_t, std::unique_ptr<Group>> groups_;  // by group key; 0 holds the shadow casters
};

}  // namespace vq
