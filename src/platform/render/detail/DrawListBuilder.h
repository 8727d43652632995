// Cull and batch, over plain data. Every mesh renderer is an item; the items of one object tree are
// culled as a whole first (a road segment, a car), then per part. The parts of a tree that keep still
// against its root are merged per material, layer and shadow flags into one geometry in the root's
// space and drawn at the root's matrix; the others are drawn at their own matrix with their own mesh.
// Copies of one geometry with one material are one instanced batch, so identical cars, wheels or road
// segments cost one draw between them. Nothing here allocates once its buffers have grown.
#pragma once
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/math/Bounds.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/detail/Frustum.h"

namespace vq {

/// One mesh renderer as the stage sees it.
struct DrawItem {
  uint64_t root = 0;  // its object tree; items of one tree are culled together
  const Material* material = nullptr;
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  /// Has kept still against its root for a while: merged with the tree's other such parts.
  bool still = true;
  Bounds bounds;  // world space
  const glm::mat4* rootWorld = nullptr;    // its root's object to world
  const glm::mat4* localToRoot = nullptr;  // its own to its root's space; null for the root itself
  uint64_t mesh = 0, meshVersion = 0;    // its own geometry
  uint64_t part = 0;  // its mesh and its place in the tree, hashed; names merged geometry (still parts)
  int triangles = 0;
  /// The same from frame to frame while its renderer lives (its slot): sorting the copies starts from
  /// last frame's order by it. Any value draws the same; a small one keeps the look-up table small.
  uint32_t id = 0;
};

struct ViewCull {
  Frustum view;
  std::optional<Frustum> shadow;  // set when the view draws a shadow map
  int cullingMask = ~0;           // the camera's layers
  Vector3 cameraPosition{};
};

/// Geometry a view's batches draw. A single mesh is the item's own; a merged one is the parts listed.
struct GeometryUse {
  uint64_t key = 0, version = 0;
  uint32_t item = 0;                  // single: the item whose mesh it is
  uint32_t firstPart = 0, parts = 0;  // merged: indices into DrawListBuilder::parts(), parts > 0
};

class DrawListBuilder {
 public:
  /// Fills `out` (batches and their instance matrices) and the geometry they draw (each once, in the
  /// order first drawn). Without `withInstances` the matrices are left out (a backend that only counts).
  void Build(const std::vector<DrawItem>& items, const ViewCull& cull, bool withInstances, DrawLists& out);
  const std::vector<GeometryUse>& geometry() const { return geometry_; }
  /// Item indices of the merged geometries' parts.
  const std::vector<uint32_t>& parts() const { return parts_; }
  /// Makes room for this many items ahead of use.
  void Reserve(size_t items);

 private:
  /// One copy of one geometry to draw.
  struct Copy {
    uint64_t geometry = 0;
    const Material* material = nullptr;
    int layer = 0;
    bool castShadows = true, receiveShadows = true;
    bool seen = false, casts = false;
    const glm::mat4* matrix = nullptr;
    const glm::mat4* local = nullptr;  // when set, drawn at matrix times this
    float distance = 0;
    int triangles = 0;
    uint32_t id = 0;  // the id of the item it was made from (the first, when merged)
  };
  void AddTree(const std::vector<DrawItem>& items, size_t first, size_t last, const ViewCull& cull);
  void Emit(std::vector<DrawBatch>& out, std::vector<uint32_t>& order, bool casters, bool farToNear,
            bool withInstances, DrawLists& lists);
  static uint64_t DrawKey(const Material* m, int layer, bool castShadows, bool receiveShadows);

  struct ItemKey {
    uint64_t root, draw;
    uint32_t moving;
    uint64_t part;
    uint32_t index;
    bool operator<(const ItemKey& o) const {
      return std::tie(root, draw, moving, part, index) < std::tie(o.root, o.draw, o.moving, o.part, o.index);
    }
  };
  struct CopyKey {
    uint64_t kind;
    float distance;
    uint32_t index;
    bool operator<(const CopyKey& o) const {
      return kind != o.kind ? kind < o.kind : distance != o.distance ? distance < o.distance : index < o.index;
    }
  };
  std::vector<ItemKey> itemKeys_;
  std::vector<CopyKey> copyKeys_;
  // A frame sorts its copies much as the one before, so each sort starts from last build's sorted
  // order, kept as the copies' item ids per draw list (opaque, transparent, casters).
  template <class Key, class IdOf, class KeyOf>
  void SortFromLast(std::vector<Key>& keys, size_t count, std::vector<uint32_t>& last, IdOf idOf, KeyOf keyOf);
  std::vector<uint32_t> lastCopies_[3];
  std::vector<uint32_t> placeOfId_;  // by id: its entry's place in the list being laid out
  std::vector<uint8_t> laid_;

  std::vector<uint32_t> order_;  // items by tree, then material
  std::vector<Copy> copies_;
  std::vector<uint32_t> opaque_, transparent_, casters_;  // copy indices
  std::vector<GeometryUse> geometry_;
  // The geometry keys this build has listed, by open addressing; a slot is taken when its build matches.
  void AddGeometry(const GeometryUse& use);
  bool Seen(uint64_t key);  // lists key if new
  void Rehash(size_t atLeast);
  std::vector<uint64_t> seenKeys_;
  std::vector<uint64_t> seenBuild_;
  uint64_t build_ = 0;
  std::vector<uint32_t> parts_;
  int visible_ = 0;
};

}  // namespace vq
