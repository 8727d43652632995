// The stages a view is drawn in, on plain data and without a GPU: which lights light it, where the
// shadow map lies, what is culled and how the rest is merged and instanced, and the particle quads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Material.h"
#include "platform/render/detail/DrawListBuilder.h"
#include "platform/render/detail/LightChoice.h"
#include "platform/render/detail/ParticleQuads.h"
#include "platform/render/detail/ShadowFit.h"

namespace vq {
namespace {

// Lights are told apart by their position's x.
LightCandidate Lamp(float id, float z, float intensity = 1, LightRenderMode mode = LightRenderMode::Auto) {
  LightCandidate l;
  l.type = LightType::Point;
  // The x offsets are small beside z, so z practically decides how near a lamp is to a camera at
  // the origin.
  l.position = {id, 0, z};
  l.intensity = intensity;
  // Range does not filter candidates here: the cases below still expect lamps 60 to 90 units away
  // to be chosen.
  l.range = 10;
  l.renderMode = mode;
  return l;
}

LightCandidate Sun(float id, LightShadows shadows = LightShadows::Soft) {
  LightCandidate l;
  l.type = LightType::Directional;
  // A directional light shines the same everywhere, so its position is free to carry the id.
  l.position = {id, 0, 0};
  l.forward = Vector3{0.3f, -1, 0.4f}.normalized();
  l.shadows = shadows;
  return l;
}

// Keeps the list's order, so comparing ids also checks the ranking, not just which lights were
// picked.
std::vector<int> Ids(const LightList& lights) {
  std::vector<int> out;
  for (const LightData& l : lights) out.push_back(static_cast<int>(l.position.x));
  return out;
}

struct LightCase {
  const char* what;
  std::vector<LightCandidate> lights;
  int pixelLightCount;
  bool shadowsOn;
  std::vector<int> pixel, vertex;
  int shadowCaster;  // id, or -1 for none
};

TEST(LightChoiceTest, PixelLightsFollowTheQualityCountBrightestFirst) {
  // Sorted by distance the lamps run 2, 3, 1, 4, 5, 6. With a count of 2, lamps 2 and 3 are per
  // pixel and the other four fill the vertex list; with a count of 0 only 2, 3, 1, 4 fit and the
  // two farthest are dropped.
  const std::vector<LightCandidate> street = {Lamp(1, 30), Lamp(2, 5), Lamp(3, 12), Lamp(4, 60), Lamp(5, 80), Lamp(6, 90)};
  std::vector<LightCandidate> withSun = street;
  withSun.push_back(Sun(9));
  const std::vector<LightCase> cases = {
      {"no pixel lights: all per vertex, at most four", street, 0, false, {}, {2, 3, 1, 4}, -1},
      {"two pixel lights: the nearest two", street, 2, false, {2, 3}, {1, 4, 5, 6}, -1},
      {"the count is capped at what the shader holds", street, 8, false, {2, 3, 1, 4}, {5, 6}, -1},
      {"a sun outweighs every lamp", withSun, 1, false, {9}, {2, 3, 1, 4}, -1},
      {"even a bright lamp close by", {Lamp(1, 1, 3), Sun(9)}, 1, false, {9}, {1}, -1},
      {"the shadow-casting sun is per pixel even at count 0", withSun, 0, true, {9}, {2, 3, 1, 4}, 9},
      {"no shadows asked: the sun is an ordinary light", withSun, 0, false, {}, {9, 2, 3, 1}, -1},
      {"a forced-pixel lamp takes a pixel slot past the count",
       {Lamp(1, 5), Lamp(2, 50, 1, LightRenderMode::ForcePixel)}, 1, false, {1, 2}, {}, -1},
      {"a forced-vertex lamp stays per vertex however bright",
       {Lamp(1, 5, 5, LightRenderMode::ForceVertex), Lamp(2, 50)}, 4, false, {2}, {1}, -1},
      {"dark, unmasked and zero-intensity lights are left out",
       {Lamp(1, 5, 0), [] { auto l = Lamp(2, 5); l.color = Color(0, 0, 0, 1); return l; }(),
        [] { auto l = Lamp(3, 5); l.cullingMask = 0; return l; }(), Lamp(4, 5)},
       4, false, {4}, {}, -1},
      {"a sun with no shadows or forced per vertex casts none",
       {Sun(1, LightShadows::None), [] { auto l = Sun(2); l.renderMode = LightRenderMode::ForceVertex; return l; }()},
       4, true, {1}, {2}, -1},
  };
  for (const LightCase& c : cases) {
    LightChoice choice;
    ChooseLights(c.lights, {0, 0, 0}, c.pixelLightCount, c.shadowsOn, choice);
    EXPECT_EQ(Ids(choice.pixel), c.pixel) << c.what;
    EXPECT_EQ(Ids(choice.vertex), c.vertex) << c.what;
    // No caster is reported as -1, which cannot clash with a light because the ids used here are
    // all positive.
    EXPECT_EQ(choice.shadowCaster ? static_cast<int>(choice.shadowCaster->position.x) : -1, c.shadowCaster) << c.what;
  }
}

TEST(LightChoiceTest, LightDataCarriesColourTimesIntensityAndTheSpotCone) {
  LightCandidate spot = Lamp(1, 5, 2);
  spot.type = LightType::Spot;
  spot.color = Color(0.5f, 0.25f, 1, 1);
  spot.spotAngle = 60;
  // Set to zero on purpose, to check below that the value handed to the shader is still positive.
  spot.range = 0;
  LightChoice choice;
  ChooseLights({spot}, {0, 0, 0}, 4, false, choice);
  ASSERT_EQ(choice.pixel.size(), 1u);
  const LightData& d = choice.pixel[0];
  EXPECT_EQ(d.type, 2);
  // Red is 0.5 * 2 = 1 and blue is 1 * 2 = 2, so the product must not be clamped to 1.
  EXPECT_FLOAT_EQ(d.color.r, 1.0f);
  EXPECT_FLOAT_EQ(d.color.b, 2.0f);
  EXPECT_NEAR(d.spotCos, std::cos(30.0f * 3.14159265f / 180.0f), 1e-5f) << "the cone's half angle";
  EXPECT_GT(d.range, 0.0f) << "a zero range must not divide by zero in the shader";
}

// Returns clip coordinates without dividing by w. The range checks below therefore rely on w
// staying 1, as it does under an orthographic projection.
glm::vec4 Project(const glm::mat4& m, Vector3 p) { return m * glm::vec4(p.x, p.y, p.z, 1.0f); }

TEST(ShadowFitTest, TheMapCoversTheGroundAheadAndDoesNotShimmer) {
  const Vector3 fwd{0, 0, 1};
  const Vector3 light = Vector3{0.3f, -1, 0.4f}.normalized();
  const ShadowFit fit = FitShadow({0, 2, 0}, fwd, light, 60, 1024);
  EXPECT_EQ(fit.resolution, 1024);
  EXPECT_NEAR(fit.lightDirection.magnitude(), 1.0f, 1e-5f);
  // The points reach 40 units ahead and 10 to either side, well within the shadow distance of 60,
  // and one is raised off the ground.
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 0, 40}, Vector3{-10, 0, 20}, Vector3{10, 3, 30}}) {
    const glm::vec4 c = Project(fit.viewProj, p);
    EXPECT_LE(std::abs(c.x), 1.0f) << p.x << " " << p.z;
    EXPECT_LE(std::abs(c.y), 1.0f) << p.x << " " << p.z;
    EXPECT_LE(std::abs(c.z), 1.0f) << p.x << " " << p.z;
  }
  // Moving the camera by less than a texel either keeps the map where it is or moves it by whole
  // texels: a world point then lands on the same spot of a texel.
  const float texel = 2.0f / static_cast<float>(fit.resolution);
  const Vector3 probe{3, 0, 25};
  const glm::vec4 a = Project(fit.viewProj, probe);
  for (float dx : {0.001f, 0.013f, 0.05f, 0.37f}) {
    const glm::vec4 b = Project(FitShadow({dx, 2, 0.5f * dx}, fwd, light, 60, 1024).viewProj, probe);
    // Clip space is 2 wide, so a texel is 2 / 1024 and this is the movement counted in texels. A
    // shift of 0 or 3 passes, while 0.5 means the map slid under the world and shadow edges would
    // crawl as the camera moves.
    const float shift = (b.x - a.x) / texel;
    EXPECT_NEAR(shift, std::round(shift), 0.02f) << "camera moved by " << dx;
  }
}

TEST(ShadowFitTest, ASunStraightOverheadAndATinyResolutionStillGiveAUsableMap) {
  // The light runs parallel to the world's up axis, where a look-at matrix built on that axis
  // degenerates into NaNs; hence the finite check on all sixteen entries. The requested size of 16
  // is raised to 256.
  const ShadowFit fit = FitShadow({0, 2, 0}, {0, 0, 1}, {0, -1, 0}, 40, 16);
  EXPECT_EQ(fit.resolution, 256);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(fit.viewProj[c][r]));
  const glm::vec4 ahead = Project(fit.viewProj, {0, 0, 15});
  EXPECT_LE(std::abs(ahead.x), 1.0f);
  EXPECT_LE(std::abs(ahead.y), 1.0f);
}

/// Mesh renderers as the renderer hands them over: boxes one unit wide, each mesh told apart by its key.
class DrawListTest : public ::testing::Test {
 protected:
  DrawListTest() {
    // At distance z the view reaches tan(30°) * 16 / 9, about 1.03 * z, to each side. The camera
    // sits at the origin looking along +z, with depth running from 0.3 to 500.
    proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);
    view = glm::lookAtLH(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  }
  /// A part at `local` in the tree of `root` (whose world matrix is a translation to rootAt).
  DrawItem& Add(uint64_t root, Vector3 rootAt, Vector3 local, const Material* m, uint64_t mesh = 1, bool still = true) {
    const glm::mat4& rw = matrices.emplace_back(glm::translate(glm::mat4(1.0f), glm::vec3(rootAt.x, rootAt.y, rootAt.z)));
    const Vector3 at = rootAt + local;
    const glm::mat4& l = matrices.emplace_back(glm::translate(glm::mat4(1.0f), glm::vec3(local.x, local.y, local.z)));
    DrawItem item;
    item.root = root;
    item.material = m;
    item.bounds = Bounds(at, {1, 1, 1});
    item.rootWorld = &rw;
    item.localToRoot = &l;
    item.mesh = mesh;
    item.meshVersion = 1;
    // Identifies a mesh at a place in its tree: mesh 2 at (0, 1, 0) gives 2000 + 100 + 5000 =
    // 7100, whatever the root. Equal trees thus get equal part ids. The 5000 keeps the sum
    // positive for the negative offsets used here, since converting a negative float to an
    // unsigned integer is undefined.
    item.part = mesh * 1000 + static_cast<uint64_t>(local.x * 10 + local.y * 100 + local.z * 1000 + 5000);
    item.still = still;
    item.triangles = 12;
    items.push_back(item);
    // The reference points into a vector, so it is good only until the next Add. Callers change
    // the item straight away and do not keep it.
    return items.back();
  }
  // Takes a fresh root number from the item count, so every box is a tree of its own and has
  // nothing to merge with.
  DrawItem& Solo(Vector3 at, const Material* m, uint64_t mesh = 1) { return Add(items.size() + 100, at, {}, m, mesh); }
  ViewCull Cull(bool shadows = false) {
    // The shadow frustum stays empty unless asked for, and without it the builder lists no
    // casters. The mask of ~0 admits every layer.
    ViewCull c{Frustum(proj * view), std::nullopt, ~0, {0, 0, 0}};
    if (shadows) c.shadow.emplace(FitShadow({0, 0, 0}, {0, 0, 1}, Vector3{0.3f, -1, 0.4f}.normalized(), 60, 1024).viewProj);
    return c;
  }
  // Writes into the same lists each time, so a test may run twice and look only at the second
  // result.
  void Run(const ViewCull& cull) { builder.Build(items, cull, true, lists); }
  /// Where the copy's matrix puts the origin.
  Vector3 Origin(uint32_t instance) const {
    const InstanceData& d = lists.instances[instance];
    // Translation sits at 3, 7 and 11, the ends of three rows of four, unlike glm's column-major
    // matrices where it fills the last column.
    return {d.model[3], d.model[7], d.model[11]};
  }
  // Null means the last build did not need that geometry.
  const GeometryUse* Use(uint64_t key) const {
    for (const GeometryUse& u : builder.geometry())
      if (u.key == key) return &u;
    return nullptr;
  }

  // A deque, because the items hold pointers to these matrices and emplace_back on a deque leaves
  // existing elements where they are. A vector would move them when it grows.
  std::deque<glm::mat4> matrices;
  std::vector<DrawItem> items;
  glm::mat4 proj, view;
  DrawListBuilder builder;
  DrawLists lists;
  Material red{"Red"}, blue{"Blue"}, glass{"Glass"};
};

TEST_F(DrawListTest, OnlyWhatTheViewSeesInItsLayersIsDrawnOrUploaded) {
  Solo({0, 0, 10}, &red, 1);           // ahead
  Solo({0, 0, -10}, &red, 2);          // behind
  Solo({200, 0, 10}, &red, 3);         // far off to the side
  Solo({0, 0, 600}, &red, 4);          // past the far plane
  Solo({1, 0, 20}, &red, 5).layer = 5;  // ahead, but in a layer the camera leaves out
  ViewCull cull = Cull();
  // Clears bit 5 alone, so the box in layer 5 is dropped though the frustum contains it.
  cull.cullingMask = ~(1 << 5);
  Run(cull);
  EXPECT_EQ(lists.visibleRenderers, 1);
  ASSERT_EQ(lists.opaque.size(), 1u);
  // A part drawn alone keeps its mesh key as its geometry key.
  EXPECT_EQ(lists.opaque[0].geometry, 1u);
  EXPECT_EQ(lists.triangles, 12);
  ASSERT_EQ(builder.geometry().size(), 1u) << "only what is drawn needs to be on the GPU";
  EXPECT_EQ(builder.geometry()[0].key, 1u);
  EXPECT_TRUE(lists.casters.empty());
}

TEST_F(DrawListTest, CopiesOfOneMeshWithOneMaterialAreOneInstancedBatchAtTheirOwnMatrices) {
  for (int i = 0; i < 3; ++i) Solo({static_cast<float>(i), 0, 10}, &red);
  for (int i = 0; i < 2; ++i) Solo({static_cast<float>(i), 1, 12}, &blue);
  Solo({3, 0, 10}, &red).receiveShadows = false;
  Run(Cull());
  ASSERT_EQ(lists.opaque.size(), 3u) << "red, blue, and red without received shadows";
  // Batches are looked up by what sets them apart, so the test does not depend on their order.
  // Asking for a missing group yields null, which the asserts catch before it is dereferenced.
  std::map<std::pair<const Material*, bool>, const DrawBatch*> byGroup;
  for (const DrawBatch& b : lists.opaque) byGroup[{b.material, b.receiveShadows}] = &b;
  const DrawBatch* reds = byGroup[std::make_pair(&red, true)];
  ASSERT_NE(reds, nullptr);
  ASSERT_EQ(reds->instanceCount, 3u);
  std::set<float> xs;
  for (uint32_t k = 0; k < reds->instanceCount; ++k) xs.insert(Origin(reds->firstInstance + k).x);
  EXPECT_EQ(xs, (std::set<float>{0, 1, 2})) << "each copy at its own place";
  const DrawBatch* blues = byGroup[std::make_pair(&blue, true)];
  ASSERT_NE(blues, nullptr);
  EXPECT_EQ(blues->instanceCount, 2u);
  // Triangles are counted per copy drawn: six boxes of 12, although the geometry is uploaded once.
  EXPECT_EQ(lists.triangles, 6 * 12);
  EXPECT_EQ(builder.geometry().size(), 1u) << "one mesh, uploaded once for all six";
}

TEST_F(DrawListTest, StillPartsOfATreeAreMergedAndDrawnAtTheRootsMatrixMovingOnesAtTheirOwn) {
  const Vector3 car{0, 0, 20};
  Add(7, car, {0, 0, 0}, &red, 1);
  Add(7, car, {0, 1, 0}, &red, 2);
  Add(7, car, {0, 2, 0}, &red, 3);
  Add(7, car, {1, 0, 1}, &red, 4, false);  // a turning wheel
  Add(7, car, {0, 0, 0}, &blue, 5);                            // alone in its material
  Run(Cull());
  ASSERT_EQ(lists.opaque.size(), 3u);
  const DrawBatch* merged = nullptr;
  for (const DrawBatch& b : lists.opaque)
    if (const GeometryUse* u = Use(b.geometry); u && u->parts > 0) merged = &b;
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->material, &red);
  EXPECT_EQ(merged->triangles, 3 * 12);
  const GeometryUse* use = Use(merged->geometry);
  EXPECT_EQ(use->parts, 3u);
  // The merged geometry owns a slice of the parts list, starting at firstPart. Its entries are
  // positions in items, and the three still red parts were added first: 0, 1 and 2.
  std::set<uint32_t> parts(builder.parts().begin() + use->firstPart, builder.parts().begin() + use->firstPart + use->parts);
  EXPECT_EQ(parts, (std::set<uint32_t>{0, 1, 2}));
  EXPECT_EQ(Origin(merged->firstInstance), car) << "the merged parts move with their root";
  for (const DrawBatch& b : lists.opaque) {
    if (&b == merged) continue;
    const GeometryUse* u = Use(b.geometry);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->parts, 0u);
    if (b.geometry == 4u) EXPECT_EQ(Origin(b.firstInstance), (car + Vector3{1, 0, 1})) << "the wheel at its own matrix";
    else EXPECT_EQ(b.geometry, 5u);
  }
  // Counts renderers, not batches: five parts were seen though three batches draw them.
  EXPECT_EQ(lists.visibleRenderers, 5);

  // The tree out of sight as a whole: nothing of it is drawn or uploaded.
  for (DrawItem& it : items) it.bounds.center.z -= 40;
  // Only the bounds moved, from around z = 20 to around -20, while the matrices still place the
  // car ahead. An empty result shows that culling goes by the bounds.
  Run(Cull());
  EXPECT_TRUE(lists.opaque.empty());
  EXPECT_TRUE(builder.geometry().empty());
}

TEST_F(DrawListTest, IdenticalTreesShareTheirMergedGeometryAndDrawAsOneBatch) {
  for (int car = 0; car < 2; ++car) {
    const Vector3 at{static_cast<float>(car) * 4 - 2, 0, 20};
    Add(10 + static_cast<uint64_t>(car), at, {0, 0, 0}, &red, 1);
    Add(10 + static_cast<uint64_t>(car), at, {0, 1, 0}, &red, 2);
  }
  Run(Cull());
  ASSERT_EQ(lists.opaque.size(), 1u);
  EXPECT_EQ(lists.opaque[0].instanceCount, 2u);
  EXPECT_EQ(builder.geometry().size(), 1u);
  std::set<float> xs{Origin(0).x, Origin(1).x};
  EXPECT_EQ(xs, (std::set<float>{-2, 2}));
  // A part out of place makes its tree's geometry its own.
  items[3].part += 1;
  Run(Cull());
  EXPECT_EQ(lists.opaque.size(), 2u);
  EXPECT_EQ(builder.geometry().size(), 2u);
}

TEST_F(DrawListTest, OpaqueBatchesGoNearToFarAndTransparentOnesFarToNear) {
  glass.transparent = true;
  // Each box gets its own material, otherwise instancing would join them and leave no order to
  // check.
  Material mats[3] = {Material("A"), Material("B"), Material("C")};
  Material panes[3] = {Material("P"), Material("Q"), Material("R")};
  for (Material& p : panes) p.transparent = true;
  const float zs[3] = {40, 10, 25};
  for (int i = 0; i < 3; ++i) {
    Solo({0, 0, zs[i]}, &mats[i]);
    Solo({0, 2, zs[i]}, &panes[i]);
  }
  Run(Cull());
  ASSERT_EQ(lists.opaque.size(), 3u);
  ASSERT_EQ(lists.transparent.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    // Near first lets the depth test reject hidden opaque pixels early; blending needs what lies
    // behind to be drawn already, so transparent batches run the other way. The depths 40, 10, 25
    // are added unsorted, so insertion order would fail both checks.
    EXPECT_LT(lists.opaque[i - 1].distance, lists.opaque[i].distance);
    EXPECT_GT(lists.transparent[i - 1].distance, lists.transparent[i].distance);
  }
}

TEST_F(DrawListTest, ShadowCastersComeFromTheShadowFrustumNotTheView) {
  Solo({0, 0, 10}, &red);                        // seen and casting
  Solo({0, 0, -5}, &red);                        // behind the camera, but its shadow can fall ahead
  Solo({0, 0, 12}, &blue).castShadows = false;   // seen, casts nothing
  Solo({0, 0, 300}, &red);                       // seen, but past where shadows are drawn
  Run(Cull(true));
  // Both casters share mesh and material, so they form one batch of two copies. The view, on the
  // other hand, sees the boxes at 10, 12 and 300.
  ASSERT_EQ(lists.casters.size(), 1u);
  EXPECT_EQ(lists.casters[0].instanceCount, 2u) << "the two near casting boxes";
  EXPECT_EQ(lists.visibleRenderers, 3);
  Run(Cull(false));
  EXPECT_TRUE(lists.casters.empty()) << "no shadow map, no casters";
}

TEST_F(DrawListTest, EveryPartTheViewSeesIsDrawnWhetherItsTreeIsWhollyInsideOrAcrossAnEdge) {
  // Trees of turning parts (each drawn alone) laid across the side, top, near and far edges of the view
  // and well inside it; the parts spread out from their root, small ones too.
  const Frustum frustum(proj * view);
  const float halfWidth = std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;
  uint64_t root = 1000;
  // The depths straddle the near plane at 0.3 and the far plane at 500, and an across value of 1
  // puts the root exactly on the side edge.
  for (float z : {0.2f, 0.35f, 5.0f, 40.0f, 499.0f, 500.5f})
    for (float across : {0.0f, 0.5f, 0.98f, 1.0f, 1.02f, 1.3f}) {
      const Vector3 at{across * halfWidth * z, across * 0.3f * z, z};
      for (int p = 0; p < 5; ++p) {
        const float d = static_cast<float>(p) - 2;
        DrawItem& it = Add(root, at, {d * 0.4f, d * 0.05f, d * 0.3f}, &red, static_cast<uint64_t>(p + 1), false);
        // The first part is almost a point at one end of the spread, so it can be outside while
        // its larger neighbours still reach in.
        it.bounds.extents = Vector3{1, 1, 1} * (p == 0 ? 0.001f : 0.5f);
      }
      ++root;
    }
  int expected = 0;
  // Relies on each tree's five parts lying next to each other in items, in the order they were
  // added.
  for (size_t first = 0; first < items.size(); first += 5) {
    Bounds all = items[first].bounds;
    for (size_t k = first + 1; k < first + 5; ++k)
      all = Bounds::FromMinMax(Vector3::Min(all.min(), items[k].bounds.min()), Vector3::Max(all.max(), items[k].bounds.max()));
    // The expected count works in two steps: a tree whose enclosing box is unseen adds nothing,
    // otherwise each part is tested by itself. A shortcut in the builder for trees wholly inside
    // must arrive at the same total.
    if (!frustum.Sees(all)) continue;
    for (size_t k = first; k < first + 5; ++k) expected += frustum.Sees(items[k].bounds) ? 1 : 0;
  }
  ASSERT_GT(expected, 20);
  ASSERT_LT(expected, static_cast<int>(items.size()) - 20) << "some parts must fall outside for the case to mean anything";
  Run(Cull());
  EXPECT_EQ(lists.visibleRenderers, expected);
  uint32_t copies = 0;
  // Instancing may group the parts, but nothing here is still enough to merge, so the copies add
  // up to the visible renderers.
  for (const DrawBatch& b : lists.opaque) copies += b.instanceCount;
  EXPECT_EQ(copies, static_cast<uint32_t>(expected));
}

TEST_F(DrawListTest, ABuilderKeptFromFrameToFrameDrawsWhatAFreshOneDraws) {
  // Forty cars of three kinds with merged bodies, turning wheels and glass pass each other and the
  // camera; now and then cars leave, come back, or the renderers come in another order, and two parts
  // share an id. Each frame the kept builder must give exactly the lists a new builder gives.
  glass.transparent = true;
  std::vector<Material> paints = {Material("A"), Material("B"), Material("C")};
  // Demands exact equality, batch order and float distances included. Instances are compared byte
  // by byte, so even 0 and -0 would count as different.
  auto same = [](const DrawLists& a, const DrawLists& b) {
    auto batches = [](const std::vector<DrawBatch>& x, const std::vector<DrawBatch>& y) {
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i)
        if (x[i].geometry != y[i].geometry || x[i].material != y[i].material || x[i].firstInstance != y[i].firstInstance ||
            x[i].instanceCount != y[i].instanceCount || x[i].distance != y[i].distance || x[i].triangles != y[i].triangles)
          return false;
      return true;
    };
    if (!batches(a.opaque, b.opaque) || !batches(a.transparent, b.transparent) || !batches(a.casters, b.casters)) return false;
    if (a.instances.size() != b.instances.size() || a.visibleRenderers != b.visibleRenderers) return false;
    for (size_t i = 0; i < a.instances.size(); ++i)
      if (std::memcmp(&a.instances[i], &b.instances[i], sizeof(InstanceData)) != 0) return false;
    return true;
  };
  DrawListBuilder kept;
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps, and the seed is fixed, so every run produces the same sequence and
  // a failing frame can be reproduced.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int frame = 0; frame < 90; ++frame) {
    // Only the items restart each frame. The matrices keep accumulating, which leaves every
    // pointer handed to the kept builder valid for the whole test.
    items.clear();
    for (int car = 0; car < 40; ++car) {
      // Integer division changes the absent set every ten frames: cars 0, 13, 26 and 39 are away
      // in frames 0 to 9, then cars 11, 24 and 37.
      if ((car * 7 + frame / 10) % 13 == 0) continue;  // away for a while
      const float lane = static_cast<float>(car % 4) * 3 - 4.5f;
      const float speed = car % 2 ? 0.9f : -1.3f;
      // Adding 600 keeps the fmod argument positive even for car 0 moving backwards, so z wraps
      // within -40 to 260 and cars also pass behind the camera.
      const Vector3 at{lane, 0, std::fmod(static_cast<float>(car) * 23 + speed * static_cast<float>(frame) + 600.0f, 300.0f) - 40.0f};
      const uint64_t root = 500 + static_cast<uint64_t>(car);
      const Material* paint = &paints[static_cast<size_t>(car) % paints.size()];
      const uint32_t base = static_cast<uint32_t>(car) * 8;
      // The three kinds use mesh keys 1-3, 11-13 and 21-23. None of them is 9, the key that all
      // wheels share.
      const auto mesh = [&](uint64_t m) { return static_cast<uint64_t>(car % 3) * 10 + m; };
      Add(root, at, {0, 0, 0}, paint, mesh(1)).id = base;
      Add(root, at, {0, 1, 0}, paint, mesh(2)).id = base + 1;
      Add(root, at, {0, 1, 0.5f}, &glass, mesh(3)).id = base + 2;
      for (int w = 0; w < 4; ++w) {
        DrawItem& wheel = Add(root, at, {w % 2 ? 1.0f : -1.0f, -0.5f, w < 2 ? 1.5f : -1.5f}, &blue, 9, false);
        // The builder must not depend on having met this id before.
        wheel.part = next();  // a turning wheel's place in its tree is new each frame
        wheel.id = base + 3 + static_cast<uint32_t>(w);
      }
    }
    if (frame % 17 == 5) std::rotate(items.begin(), items.begin() + 11, items.end());
    // Ids normally differ, as each car has a block of eight and uses seven. A duplicate checks
    // that anything the kept builder remembers by id is not applied to the wrong part.
    if (frame % 23 == 7) items[5].id = items[9].id;
    const ViewCull cull = Cull(true);
    kept.Build(items, cull, true, lists);
    DrawListBuilder fresh;
    DrawLists fromFresh;
    fresh.Build(items, cull, true, fromFresh);
    ASSERT_TRUE(same(lists, fromFresh)) << "frame " << frame;
    ASSERT_EQ(kept.geometry().size(), fresh.geometry().size()) << "frame " << frame;
  }
  // Guards against a comparison of empty lists: the last frame must hold merged or single opaque
  // batches, glass and casters.
  EXPECT_GT(lists.opaque.size(), 3u);
  EXPECT_FALSE(lists.transparent.empty());
  EXPECT_FALSE(lists.casters.empty());
}

TEST(ParticleQuadsTest, AlphaSpritesFarToNearAdditiveApartAndNothingBehindTheNearPlane) {
  const ViewBasis view{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0.3f};
  ParticleSprites sprites;
  for (float z : {5.0f, 20.0f, 0.1f, 12.0f}) sprites.alpha.push_back({{0, 0, z}, 2, Color(1, 1, 1, 0.5f), z});
  sprites.additive.push_back({{1, 0, 8}, 1, Color(1, 0.5f, 0, 1), 8});
  std::vector<ParticleBatch> out;
  // Counts quads over both kinds: three alpha sprites and one additive. The sprite at depth 0.1
  // lies before the near plane at 0.3.
  EXPECT_EQ(BuildParticleQuads(sprites, view, out), 4);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FALSE(out[0].additive);
  ASSERT_EQ(out[0].vertices.size(), 12u) << "the sprite behind the near plane is left out";
  // Each quad has four vertices, so q * 4 picks its first one. All four lie at the sprite's depth
  // because the quad faces along z.
  for (size_t q = 0; q < 3; ++q) EXPECT_FLOAT_EQ(out[0].vertices[q * 4].pz, q == 0 ? 20.0f : q == 1 ? 12.0f : 5.0f);
  // A quad spans the sprite's size along the camera's right and up and faces the camera.
  const RenderVertex* v = out[0].vertices.data();
  // Vertex 1 lies above vertex 0 and vertex 2 lies to its right, each a full sprite size of 2
  // away.
  EXPECT_FLOAT_EQ(v[2].px - v[0].px, 2.0f);
  EXPECT_FLOAT_EQ(v[1].py - v[0].py, 2.0f);
  EXPECT_FLOAT_EQ(v[0].nz, -1.0f);
  // Alpha is stored as a byte and rounded: 0.5 * 255 = 127.5 becomes 128.
  EXPECT_EQ(v[0].a, 128);
  EXPECT_TRUE(out[1].additive);
  EXPECT_EQ(out[1].vertices.size(), 4u);

  sprites.Clear();
  sprites.additive.push_back({{0, 0, 5}, 1, Color::white(), 5});
  EXPECT_EQ(BuildParticleQuads(sprites, view, out), 1);
  // The output is reused and its slots are fixed, alpha first and additive second. The twelve old
  // alpha vertices must be gone, but the empty batch stays so that the additive one keeps its
  // place.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].vertices.empty()) << "the kind without sprites has nothing to draw";
  EXPECT_EQ(out[1].vertices.size(), 4u);
}

}  // namespace
}  // namespace vq
