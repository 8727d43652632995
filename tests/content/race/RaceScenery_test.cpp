/*
 * Checks road scenery by its geometry and materials, without running a race. Most tests fetch a
 * segment's meshes by kind and ground cover and walk through the vertices, triangles, normals or
 * colours; others instantiate a road prefab and look at its child objects. A segment's picture is
 * split over several meshes, and some of them are null where a kind or cover has no such part, so
 * a null result can be the correct one. The lamp and window look is shared state that follows the
 * weather, which is why the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/race/RaceLook.h"
#include "content/race/RaceTemplates.h"
#include "game/race/world/RoadSegment.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

using content::SegmentKind;

// Derived from the last enumerator, so it holds while CityOverpass stays last and the values run
// from 0 without gaps. A kind added after it would go untested.
constexpr int kKinds = static_cast<int>(SegmentKind::CityOverpass) + 1;

using content::GroundCover;

/// The lamp and window materials follow the race's weather; the next test starts from noon.
class RaceSceneryTest : public EngineTest {
 protected:
  void TearDown() override {
    content::ApplyLampLook(WeatherMode::NOON);
    EngineTest::TearDown();
  }
};

// A missing mesh counts as 0 triangles, since not every kind has windows and a dry road has no wet
// mesh.
int Triangles(const std::shared_ptr<Mesh>& m) { return m ? m->triangleCount() : 0; }

TEST_F(RaceSceneryTest, EverySegmentStaysInsideTheFramesTriangleBudget) {
  // About six segments are in view at once, beside up to two dozen cars: 3200 triangles a segment
  // keeps the frame near the 30,000 the software renderer holds at 60 fps.
  for (GroundCover cover : {GroundCover::Dry, GroundCover::Wet, GroundCover::Snow}) {
    for (int k = 0; k < kKinds; ++k) {
      const auto kind = static_cast<SegmentKind>(k);
      // The budget applies to the sum of all four meshes. Cover changes the scenery and the wet
      // road, while windows and lamps depend on the kind alone.
      const int total = Triangles(content::SegmentMesh(kind, cover)) + Triangles(content::SegmentWindowMesh(kind)) +
                        Triangles(content::SegmentWetRoadMesh(kind, cover)) + Triangles(content::SegmentLampMesh(kind));
      EXPECT_LE(total, 3200) << "kind " << k << " cover " << static_cast<int>(cover);
    }
  }
}

TEST_F(RaceSceneryTest, CityHasItsOwnTemplatesWithBuildingsBothSidesAndNothingLowOverTheLanes) {
  const auto roads = content::CityRoads();
  ASSERT_GE(roads.size(), 3u);
  for (const Prefab& p : roads) {
    SCOPED_TRACE(p.name);
    // rfind() with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(p.name.rfind("City_", 0), 0u);
    GameObject* road = Instantiate(p, {0, 0, 0}, Quaternion::identity());
    auto* seg = road->GetComponent<RoadSegment>();
    ASSERT_NE(seg, nullptr);
    EXPECT_NEAR(seg->GetLen(), content::kSegmentLength, 0.01f);
    DestroyImmediate(road);
  }
  for (SegmentKind kind : {SegmentKind::CityBlocks, SegmentKind::CityTowers, SegmentKind::CityPark,
                           SegmentKind::CityOverpass}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto world = content::SegmentMesh(kind);
    float tallLeft = 0, tallRight = 0;
    bool lowOverLanes = false, bridge = false;
    const auto& v = world->vertices();
    const auto& t = world->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      // The box starts inside out, so the first corner sets all four bounds. It is the box of one
      // triangle, seen along the road.
      float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
      for (size_t j = i; j < i + 3; ++j) {
        x0 = std::min(x0, v[t[j]].x), x1 = std::max(x1, v[t[j]].x);
        y0 = std::min(y0, v[t[j]].y), y1 = std::max(y1, v[t[j]].y);
      }
      // Counts triangles that lie wholly between 25 and 80 units out on this side, so neither the
      // roadside nor anything farther away passes for a building.
      if (x1 < -25 && x0 > -80) tallLeft = std::max(tallLeft, y1);
      if (x0 > 25 && x1 < 80) tallRight = std::max(tallRight, y1);
      // The chase views ride up to about 7.3 units high: nothing may hang over the lanes below 9.5.
      const float inner = content::kRoadHalfWidth - 2;
      // Any overlap with the lanes counts, not just full containment. The 0.5 keeps the road
      // surface and whatever lies flat on it out of the test.
      if (x1 > -inner && x0 < inner && y1 > 0.5f && y0 < 9.5f) lowOverLanes = true;
      // One triangle has to reach across both lane edges to count as a bridge, so a deck pieced
      // together from narrow strips would not be found.
      if (x0 < -inner && x1 > inner && y0 > 9.5f) bridge = true;
    }
    // The park kind is let off on the left side, but its right side is still checked below.
    if (kind != SegmentKind::CityPark) {
      EXPECT_GT(tallLeft, 9) << "buildings on the left";
    }
    EXPECT_GT(tallRight, 9) << "buildings on the right";
    EXPECT_FALSE(lowOverLanes);
    if (kind == SegmentKind::CityOverpass) {
      EXPECT_TRUE(bridge) << "a bridge crosses the road";
    }
    EXPECT_GT(Triangles(content::SegmentWindowMesh(kind)), 100) << "windows that light up at night";
  }
  // The other sceneries have no windows to light.
  EXPECT_EQ(content::SegmentWindowMesh(SegmentKind::ForestMixed), nullptr);
}

TEST_F(RaceSceneryTest, WindowsFaceTheRoadOrTheOncomingRider) {
  for (SegmentKind kind : {SegmentKind::CityBlocks, SegmentKind::CityTowers}) {
    const auto m = content::SegmentWindowMesh(kind);
    ASSERT_TRUE(m);
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& t = m->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vector3 c = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) * (1.0f / 3);
      // One corner's normal stands for the whole triangle, which is enough for flat panes.
      const Vector3 normal = n[t[i]];
      // The signs must differ: a window at x = 30 faces the road when its normal points to -x, so
      // the product is negative.
      const bool towardsRoad = std::fabs(normal.x) > 0.99f && normal.x * c.x < 0;
      // The rider travels towards +z, so a pane facing him has a normal along -z.
      const bool towardsRider = normal.z < -0.99f;
      ASSERT_TRUE(towardsRoad || towardsRider) << "window at " << c.x << ", " << c.y << ", " << c.z;
    }
  }
}

TEST_F(RaceSceneryTest, WindowsGlowAtNightAndAreGlassByDay) {
  content::ApplyLampLook(WeatherMode::NOON);
  GameObject* road = Instantiate(content::CityRoads()[0], {0, 0, 0}, Quaternion::identity());
  Transform* windows = road->transform()->Find("Windows");
  ASSERT_NE(windows, nullptr);
  // This is the shared material, so the switch to night below shows on a road that already exists,
  // without making a new one.
  const Material* glass = windows->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial.get();
  EXPECT_FALSE(glass->unlit) << "lit by the sun like the walls";
  content::ApplyLampLook(WeatherMode::NIGHT);
  EXPECT_TRUE(glass->unlit) << "light from inside";
  EXPECT_GT(glass->color.r, 0.9f);
  EXPECT_GT(glass->color.r, glass->color.b) << "warm";
}

TEST_F(RaceSceneryTest, RainGlossesTheRoadAndSnowLiesBesideIt) {
  const SegmentKind kind = SegmentKind::ForestMixed;
  const auto dry = content::SegmentMesh(kind, GroundCover::Dry);
  EXPECT_EQ(content::SegmentWetRoadMesh(kind, GroundCover::Dry), nullptr) << "a dry road is part of the scenery mesh";

  const auto wet = content::SegmentWetRoadMesh(kind, GroundCover::Wet);
  ASSERT_TRUE(wet);
  GameObject* road = Instantiate(content::ForestRoads(WeatherMode::RAINY)[0], {0, 0, 0}, Quaternion::identity());
  Transform* wetRoad = road->transform()->Find("WetRoad");
  ASSERT_NE(wetRoad, nullptr);
  EXPECT_GT(wetRoad->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial->gloss, 0.5f);
  // The wet asphalt is darker than the dry, every triangle of it on the road.
  float dryRoad = 1, wetMax = 0;
  // Finds the darkest vertex of the dry lanes. Taking the minimum keeps bright markings at the
  // same height from raising the limit.
  for (size_t i = 0; i < dry->vertices().size(); ++i)
    if (std::fabs(dry->vertices()[i].x) < 10 && std::fabs(dry->vertices()[i].y) < 0.01f)
      dryRoad = std::min(dryRoad, dry->colors()[i].r);
  for (size_t i = 0; i < wet->vertices().size(); ++i) {
    EXPECT_LE(std::fabs(wet->vertices()[i].x), content::kRoadHalfWidth + 0.61f);
    // Just the vertices at road height count towards the colour.
    if (std::fabs(wet->vertices()[i].y) < 0.01f) wetMax = std::max(wetMax, wet->colors()[i].r);
  }
  // The brightest wet vertex must still be darker than the darkest dry one, so no part of the two
  // surfaces may overlap in tone.
  EXPECT_LT(wetMax, dryRoad);

  const auto snowy = content::SegmentMesh(kind, GroundCover::Snow);
  bool whiteVerge = false, whiteRoad = false;
  for (size_t i = 0; i < snowy->vertices().size(); ++i) {
    const Vector3 p = snowy->vertices()[i];
    const Color c = snowy->colors()[i];
    const bool white = c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
    // The verge lies 0.04 below the road, so adding 0.04 brings its height to about 0.
    if (std::fabs(p.x) > 14 && std::fabs(p.x) < 61 && std::fabs(p.y + 0.04f) < 0.01f && white) whiteVerge = true;
    // The upward normal leaves out side faces that merely touch the road's height.
    if (std::fabs(p.x) < 10 && std::fabs(p.y) < 0.01f && snowy->normals()[i].y > 0.99f && white) whiteRoad = true;
  }
  EXPECT_TRUE(whiteVerge) << "snow on the verges";
  EXPECT_FALSE(whiteRoad) << "the lanes stay clear";
  DestroyImmediate(road);
}

}  // namespace
}  // namespace vq::test
