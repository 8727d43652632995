/*
 * Turns a view's items into draw lists in three passes: cull each item into a group, cut each
 * group into chunks and re-merge those whose signature changed, then sort the lists by distance.
 * Groups outlive the call, and the lists point straight into their chunks, so pruning or clearing
 * must wait until the lists have been drawn.
 */
#include "platform/render/detail/Batcher.h"

#include <algorithm>

#include "platform/render/Material.h"

namespace vq {
namespace {

// Folds one value into a running hash; the result depends on the order of the calls, so the same
// items in another order give another signature.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

uint64_t GroupKey(const BatchItem& item) {
  const uint64_t key = Mix(Mix(Mix(reinterpret_cast<uintptr_t>(item.material), static_cast<uint64_t>(item.layer)),
                               item.castShadows ? 1 : 2),
                           item.receiveShadows ? 3 : 4);
  return key == 0 ? 1 : key;  // 0 is the shadow casters' group
}

}  // namespace

struct Batcher::Group {
  DrawBatch batch;  // the group's attributes; chunks copy them
  // A deque, because the draw lists hold pointers to its elements: adding or removing at the end
  // leaves the other chunks where they are.
  std::deque<DrawBatch> chunks;
  int64_t lastUsed = 0;
  std::vector<size_t> members;  // indices into this view's items
};

Batcher::Batcher() = default;
Batcher::~Batcher() = default;

void DrawLists::Clear() {
  opaque.clear();
  transparent.clear();
  casters.clear();
  visibleRenderers = 0;
  triangles = 0;
}

void Batcher::CullAndBatch(const std::vector<BatchItem>& items, const ViewCull& cull, int64_t frame,
                           const Prepare& prepare, DrawLists& out) {
  out.Clear();
  // Only the membership is reset; the chunks stay, so a group that comes back into view unchanged
  // needs no new merge.
  for (auto& [key, g] : groups_) g->members.clear();
  Group* shadowGroup = nullptr;
  if (cull.shadow) {
    auto& sg = groups_[0];
    if (!sg) sg = std::make_unique<Group>();
    sg->batch.id = 0;
    shadowGroup = sg.get();
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const BatchItem& item = items[i];
    const bool layerOk = (cull.cullingMask & (1 << item.layer)) != 0;
    // Tested before the view cull, since an object outside the view can still throw its shadow
    // into it.
    if (shadowGroup && item.castShadows && layerOk && cull.shadow->Sees(item.bounds)) shadowGroup->members.push_back(i);
    if (!layerOk || !cull.view.Sees(item.bounds)) continue;
    ++out.visibleRenderers;
    const uint64_t key = GroupKey(item);
    auto& g = groups_[key];
    if (!g) g = std::make_unique<Group>();
    g->batch.id = key;
    g->batch.material = item.material;
    g->batch.layer = item.layer;
    g->batch.castShadows = item.castShadows;
    g->batch.receiveShadows = item.receiveShadows;
    g->members.push_back(i);
  }

  for (auto& [key, gp] : groups_) {
    Group& g = *gp;
    if (g.members.empty()) continue;
    g.lastUsed = frame;
    size_t chunk = 0;
    // Fills chunks greedily in item order. Items of 20000, 10000 and 5000 vertices make two
    // chunks, as 35000 would exceed 32768. The first item is taken whatever its size, so an
    // oversized one gets a chunk to itself and the loop still advances.
    for (size_t first = 0; first < g.members.size(); ++chunk) {
      size_t last = first, verts = 0;
      uint64_t sig = 1469598103934665603ull;
      while (last < g.members.size() &&
             (last == first || verts + items[g.members[last]].vertexCount <= kChunkVertices)) {
        const BatchItem& m = items[g.members[last]];
        verts += m.vertexCount;
        sig = Mix(Mix(Mix(Mix(sig, m.id), m.transformVersion), m.meshSerial), m.meshVersion);
        ++last;
      }
      if (g.chunks.size() <= chunk) g.chunks.emplace_back();
      DrawBatch& b = g.chunks[chunk];
      b.id = chunk == 0 ? g.batch.id : Mix(g.batch.id, chunk);
      b.material = g.batch.material;
      b.layer = g.batch.layer;
      b.castShadows = g.batch.castShadows;
      b.receiveShadows = g.batch.receiveShadows;
      // Only a changed chunk is merged again, and only then does prepare run for its items.
      if (sig != b.signature || b.indices.empty()) {
        b.signature = sig;
        b.vertices.clear();
        b.indices.clear();
        uint32_t base = 0;
        Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
        for (size_t k = first; k < last; ++k) {
          const size_t index = g.members[k];
          if (prepare) prepare(index);
          const BatchItem& m = items[index];
          if (m.vertices) b.vertices.insert(b.vertices.end(), m.vertices->begin(), m.vertices->end());
          if (m.triangles)
            for (uint32_t t : *m.triangles) b.indices.push_back(base + t);
          // Triangle indices count from their own mesh's first vertex, so they are shifted by the
          // vertices merged before: after a mesh of 24, index 3 becomes 27. Counting by
          // vertexCount keeps this right when vertices is null, but it must match the vector's
          // size otherwise.
          base += static_cast<uint32_t>(m.vertexCount);
          mn = Vector3::Min(mn, m.bounds.min());
          mx = Vector3::Max(mx, m.bounds.max());
        }
        b.center = (mn + mx) * 0.5f;
      }
      first = last;
      // Casters stay out of the triangle count and the distance sorts.
      if (key == 0) {
        out.casters.push_back(&b);
        continue;
      }
      out.triangles += static_cast<int>(b.indices.size() / 3);
      if (b.material && b.material->transparent) out.transparent.push_back(&b);
      else out.opaque.push_back(&b);
    }
    while (g.chunks.size() > chunk) g.chunks.pop_back();
  }
  // Near to far lets the depth test skip hidden pixels; transparent ones blend far to near.
  const Vector3 camPos = cull.cameraPosition;
  std::sort(out.opaque.begin(), out.opaque.end(), [&](const DrawBatch* a, const DrawBatch* b) {
    return (a->center - camPos).sqrMagnitude() < (b->center - camPos).sqrMagnitude();
  });
  std::sort(out.transparent.begin(), out.transparent.end(), [&](const DrawBatch* a, const DrawBatch* b) {
    return (a->center - camPos).sqrMagnitude() > (b->center - camPos).sqrMagnitude();
  });
}

// With age 60, a group last drawn in frame 100 survives frame 160 and goes in 161.
void Batcher::Prune(int64_t frame, int64_t age) {
  std::erase_if(groups_, [&](const auto& kv) { return frame - kv.second->lastUsed > age; });
}

void Batcher::Clear() { groups_.clear(); }

}  // namespace vq
