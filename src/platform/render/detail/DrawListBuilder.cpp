#include "platform/render/detail/DrawListBuilder.h"

#include <algorithm>
#include <tuple>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/Material.h"

namespace vq {
namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// std::fmin and std::fmax to the bit (an equal pair gives the first, a NaN the other), inlined: a
// frame takes the union of every part's box and the library calls were most of its cost.
float Lower(float a, float b) { return (b < a || a != a) ? b : a; }
float Higher(float a, float b) { return (b > a || a != a) ? b : a; }

Bounds Union(const Bounds& a, const Bounds& b) {
  const Vector3 amin = a.min(), bmin = b.min(), amax = a.max(), bmax = b.max();
  return Bounds::FromMinMax({Lower(amin.x, bmin.x), Lower(amin.y, bmin.y), Lower(amin.z, bmin.z)},
                            {Higher(amax.x, bmax.x), Higher(amax.y, bmax.y), Higher(amax.z, bmax.z)});
}

void Fill(const glm::mat4& m, InstanceData& d) {
  const glm::mat3 n = glm::inverseTranspose(glm::mat3(m));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) d.model[r * 4 + c] = m[c][r];
    for (int c = 0; c < 3; ++c) d.normal[r * 4 + c] = n[c][r];
    d.normal[r * 4 + 3] = 0;
  }
}

constexpr uint32_t kNone = ~0u;

/// Sorts keys that are nearly in order: each key out of place is walked back a few places, or when it
/// belongs further back, found by halving and moved in one block. That costs little while few keys are
/// out of place; once it has moved many times the count of keys, a full sort finishes it. Keys are all
/// different, so the result is the one std::sort gives.
template <class Key>
void SortNearlySorted(std::vector<Key>& keys) {
  size_t budget = 16 * keys.size() + 64;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (!(keys[i] < keys[i - 1])) continue;
    const Key k = keys[i];
    size_t j = i;
    const size_t near = i > 8 ? i - 8 : 0;
    for (; j > near && k < keys[j - 1]; --j) keys[j] = keys[j - 1];
    if (j == near && j > 0 && k < keys[j - 1]) {
      const size_t at = static_cast<size_t>(
          std::upper_bound(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(j), k) - keys.begin());
      if (j - at >= budget) {
        keys[j] = k;
        std::sort(keys.begin(), keys.end());
        return;
      }
      budget -= j - at;
      std::move_backward(keys.begin() + static_cast<std::ptrdiff_t>(at), keys.begin() + static_cast<std::ptrdiff_t>(j),
                         keys.begin() + static_cast<std::ptrdiff_t>(j) + 1);
      j = at;
    }
    keys[j] = k;
  }
}

}  // namespace

template <class Key, class IdOf, class KeyOf>
void DrawListBuilder::SortFromLast(std::vector<Key>& keys, size_t count, std::vector<uint32_t>& last, IdOf idOf,
                                   KeyOf keyOf) {
  if (laid_.size() < count) laid_.resize(count);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t id = idOf(k);
    if (id >= placeOfId_.size()) placeOfId_.resize(id + 1, kNone);
    placeOfId_[id] = k;
    laid_[k] = 0;
  }
  // Last order first (entries still there), then the new ones; ids that repeat only cost sorting time.
  keys.resize(count);
  size_t n = 0;
  for (uint32_t id : last) {
    const uint32_t k = id < placeOfId_.size() ? placeOfId_[id] : kNone;
    if (k == kNone || laid_[k]) continue;
    keys[n++] = keyOf(k);
    laid_[k] = 1;
  }
  for (uint32_t k = 0; k < count; ++k) {
    if (!laid_[k]) keys[n++] = keyOf(k);
    placeOfId_[idOf(k)] = kNone;
  }
  SortNearlySorted(keys);
  last.resize(count);
}

uint64_t DrawListBuilder::DrawKey(const Material* m, int layer, bool castShadows, bool receiveShadows) {
  return Mix(Mix(reinterpret_cast<uintptr_t>(m), static_cast<uint64_t>(layer)),
             (castShadows ? 1u : 0u) | (receiveShadows ? 2u : 0u));
}

void DrawListBuilder::Reserve(size_t items) {
  order_.reserve(items);
  itemKeys_.reserve(items);
  copyKeys_.reserve(items);
  for (std::vector<uint32_t>& last : lastCopies_) last.reserve(items);
  laid_.reserve(items);
  placeOfId_.reserve(4 * items);
  copies_.reserve(items);
  opaque_.reserve(items);
  transparent_.reserve(items);
  casters_.reserve(items);
  geometry_.reserve(items);
  if (seenKeys_.size() < 2 * items) Rehash(2 * items);
  parts_.reserve(items);
}

void DrawListBuilder::Build(const std::vector<DrawItem>& items, const ViewCull& cull, bool withInstances,
                            DrawLists& out) {
  out.Clear();
  visible_ = 0;
  copies_.clear();
  geometry_.clear();
  ++build_;
  parts_.clear();
  // Trees together, then their parts by how they are drawn (a hash of it: equal ways are equal hashes),
  // still parts first, in a fixed order so that identical trees name identical merged geometry.
  // The items come in much the same order frame after frame: last build's order is where to start.
  if (order_.size() != items.size()) {
    order_.resize(items.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  }
  itemKeys_.resize(items.size());
  for (size_t k = 0; k < order_.size(); ++k) {
    const uint32_t i = order_[k];
    const DrawItem& it = items[i];
    itemKeys_[k] = {it.root, DrawKey(it.material, it.layer, it.castShadows, it.receiveShadows), it.still ? 0u : 1u,
                    it.part, i};
  }
  SortNearlySorted(itemKeys_);
  for (size_t i = 0; i < itemKeys_.size(); ++i) order_[i] = itemKeys_[i].index;
  for (size_t first = 0; first < order_.size();) {
    size_t last = first + 1;
    while (last < order_.size() && items[order_[last]].root == items[order_[first]].root) ++last;
    AddTree(items, first, last, cull);
    first = last;
  }
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  for (uint32_t i = 0; i < copies_.size(); ++i) {
    const Copy& c = copies_[i];
    if (c.seen) (c.material && c.material->transparent ? transparent_ : opaque_).push_back(i);
    if (c.casts) casters_.push_back(i);
  }
  Emit(out.opaque, opaque_, false, false, withInstances, out);
  Emit(out.transparent, transparent_, false, true, withInstances, out);
  Emit(out.casters, casters_, true, false, withInstances, out);
  out.visibleRenderers = visible_;
  for (const DrawBatch& b : out.opaque) out.triangles += b.triangles * static_cast<int>(b.instanceCount);
  for (const DrawBatch& b : out.transparent) out.triangles += b.triangles * static_cast<int>(b.instanceCount);
}

void DrawListBuilder::AddTree(const std::vector<DrawItem>& items, size_t first, size_t last, const ViewCull& cull) {
  Bounds all = items[order_[first]].bounds;
  for (size_t k = first + 1; k < last; ++k) all = Union(all, items[order_[k]].bounds);
  const bool treeSeen = cull.view.Sees(all);
  const bool treeCasts = cull.shadow && cull.shadow->Sees(all);
  if (!treeSeen && !treeCasts) return;
  // A tree of one part was tested as it is; a tree wholly inside a frustum has every part inside it.
  const bool single = last - first == 1;
  const bool allSeen = treeSeen && (single || cull.view.Holds(all));
  const bool allCast = treeCasts && (single || cull.shadow->Holds(all));
  auto sameDraw = [&](const DrawItem& a, const DrawItem& b) {
    return a.material == b.material && a.layer == b.layer && a.castShadows == b.castShadows &&
           a.receiveShadows == b.receiveShadows;
  };
  for (size_t g = first; g < last;) {
    const DrawItem& head = items[order_[g]];
    size_t end = g + 1;
    while (end < last && sameDraw(items[order_[end]], head)) ++end;
    size_t still = g;
    while (still < end && items[order_[still]].still) ++still;
    const bool layerOk = (cull.cullingMask & (1 << head.layer)) != 0;
    Copy base;
    base.material = head.material;
    base.layer = head.layer;
    base.castShadows = head.castShadows;
    base.receiveShadows = head.receiveShadows;
    auto place = [&](Copy c, const Bounds& b, int renderers, const GeometryUse& use) {
      c.seen = layerOk && treeSeen && (allSeen || cull.view.Sees(b));
      c.casts = layerOk && c.castShadows && treeCasts && (allCast || cull.shadow->Sees(b));
      if (!c.seen && !c.casts) return;
      c.distance = Vector3::Distance(b.center, cull.cameraPosition);
      copies_.push_back(c);
      AddGeometry(use);
      if (c.seen) visible_ += renderers;
    };
    size_t singlesFrom = g;
    if (still - g >= 2) {
      // The still parts as one geometry in the root's space, named by what it is made of.
      Copy c = base;
      GeometryUse use;
      use.key = 0x51ed27a5u;
      use.firstPart = static_cast<uint32_t>(parts_.size());
      use.parts = static_cast<uint32_t>(still - g);
      Bounds b = head.bounds;
      for (size_t k = g; k < still; ++k) {
        const DrawItem& it = items[order_[k]];
        use.key = Mix(use.key, it.part);
        c.triangles += it.triangles;
        b = Union(b, it.bounds);
        parts_.push_back(order_[k]);
      }
      c.geometry = use.key;
      c.matrix = head.rootWorld;
      c.id = head.id;
      place(c, b, static_cast<int>(still - g), use);
      singlesFrom = still;
    }
    for (size_t k = singlesFrom; k < end; ++k) {
      const DrawItem& it = items[order_[k]];
      Copy c = base;
      GeometryUse use;
      use.key = it.mesh;
      use.version = it.meshVersion;
      use.item = order_[k];
      c.geometry = it.mesh;
      c.id = it.id;
      c.matrix = it.rootWorld;
      c.local = it.localToRoot;
      c.triangles = it.triangles;
      place(c, it.bounds, 1, use);
    }
    g = end;
  }
}

void DrawListBuilder::Rehash(size_t atLeast) {
  size_t size = 64;
  while (size < atLeast) size *= 2;
  seenKeys_.assign(size, 0);
  seenBuild_.assign(size, 0);
  for (const GeometryUse& g : geometry_) Seen(g.key);
}

bool DrawListBuilder::Seen(uint64_t key) {
  const size_t mask = seenKeys_.size() - 1;
  for (size_t h = static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> 20) & mask;; h = (h + 1) & mask) {
    if (seenBuild_[h] != build_) {
      seenBuild_[h] = build_;
      seenKeys_[h] = key;
      return false;
    }
    if (seenKeys_[h] == key) return true;
  }
}

void DrawListBuilder::AddGeometry(const GeometryUse& use) {
  // One upload per geometry however many copies draw it; the table stays at most half full.
  if (2 * (geometry_.size() + 1) > seenKeys_.size()) Rehash(4 * (geometry_.size() + 1));
  if (!Seen(use.key)) geometry_.push_back(use);
}

void DrawListBuilder::Emit(std::vector<DrawBatch>& out, std::vector<uint32_t>& order, bool casters, bool farToNear,
                           bool withInstances, DrawLists& lists) {
  // Into the shadow map only the geometry and whether both faces count matter.
  auto key = [&](uint32_t i) {
    const Copy& c = copies_[i];
    const bool both = c.material && c.material->doubleSided;
    return casters ? std::make_tuple(static_cast<const Material*>(nullptr), 0, false, both, c.geometry)
                   : std::make_tuple(c.material, c.layer, c.castShadows, c.receiveShadows, c.geometry);
  };
  // Sorted on plain numbers: the kind of draw as a hash (equal kinds have equal hashes, and a rare clash
  // only splits a batch), then distance.
  auto sortKey = [&](uint32_t i) -> CopyKey {
    const Copy& c = copies_[i];
    uint64_t kind = 0;
    if (!farToNear) {
      kind = casters ? Mix(c.geometry, c.material && c.material->doubleSided ? 1 : 2)
                     : Mix(DrawKey(c.material, c.layer, c.castShadows, c.receiveShadows), c.geometry);
    }
    return {kind, farToNear ? -c.distance : c.distance, i};
  };
  std::vector<uint32_t>& lastCopies = lastCopies_[casters ? 2 : farToNear ? 1 : 0];
  SortFromLast(
      copyKeys_, order.size(), lastCopies, [&](uint32_t k) { return copies_[order[k]].id; },
      [&](uint32_t k) { return sortKey(order[k]); });
  for (size_t k = 0; k < order.size(); ++k) {
    order[k] = copyKeys_[k].index;
    lastCopies[k] = copies_[order[k]].id;
  }
  for (size_t first = 0; first < order.size();) {
    size_t last = first + 1;
    while (last < order.size() && key(order[last]) == key(order[first])) ++last;
    const Copy& c = copies_[order[first]];
    DrawBatch b;
    b.geometry = c.geometry;
    b.material = c.material;
    b.layer = c.layer;
    b.castShadows = c.castShadows;
    b.receiveShadows = c.receiveShadows;
    b.triangles = c.triangles;
    b.distance = c.distance;
    b.firstInstance = static_cast<uint32_t>(lists.instances.size());
    b.instanceCount = static_cast<uint32_t>(last - first);
    if (withInstances)
      for (size_t k = first; k < last; ++k) {
        const Copy& copy = copies_[order[k]];
        Fill(copy.local ? *copy.matrix * *copy.local : *copy.matrix, lists.instances.emplace_back());
      }
    out.push_back(b);
    first = last;
  }
  // Near to far lets the depth test skip hidden pixels.
  if (!farToNear && !casters)
    std::sort(out.begin(), out.end(), [](const DrawBatch& a, const DrawBatch& b) { return a.distance < b.distance; });
}

}  // namespace vq
