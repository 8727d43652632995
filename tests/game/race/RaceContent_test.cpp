/*
 * Builds the road and car prefabs of the race content and checks the objects that come out, then
 * reads the sky and weather tables directly. The road test starts from the lists of five sceneries
 * and follows nextSegments, so templates reachable through a chain alone are checked too.
 * Instances are destroyed at the end of their loop turn, and no frames are run, so the checks see
 * the objects as instantiation leaves them.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/race/RaceDressing.h"
#include "content/race/RaceLook.h"
#include "content/race/RaceTemplates.h"
#include "game/race/world/DestroyByDistance.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/RoadSegment.h"
#include "game/race/world/RoadSpawner.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

class RaceContentTest : public EngineTest {};

TEST_F(RaceContentTest, EverySegmentTemplateStartsAtItsOriginWithARoadBoxRailsAndANumberedName) {
  struct Scenery {
    const char* name;
    std::vector<Prefab> roads;
  };
  for (Scenery sc : {Scenery{"Forest", content::ForestRoads()}, Scenery{"Desert", content::DesertRoads()},
                     Scenery{"Mountain", content::MountainRoads()}, Scenery{"Seashore", content::SeashoreRoads()},
                     Scenery{"City", content::CityRoads()}}) {
    SCOPED_TRACE(sc.name);
    EXPECT_GE(sc.roads.size(), 2u);
    // Walk the templates and everything their chains lead to.
    std::vector<Prefab> todo = sc.roads;
    // Chains may share a template or lead back to an earlier one; expanding a name once is what
    // lets the walk end.
    std::set<std::string> seen;
    while (!todo.empty()) {
      Prefab p = todo.back();
      todo.pop_back();
      if (!seen.insert(p.name).second) continue;
      SCOPED_TRACE(p.name);
      // The -1 is handed back for a name without a number, so such a name fails the check below.
      const int number = RoadSpawner::TemplateNumber(p.name, -1);
      EXPECT_GT(number, 0);
      // Placed at z 500 rather than 0, so that a ground box ignoring its root's position would
      // show up in the bounds.
      GameObject* road = Instantiate(p, {0, 0, 500}, Quaternion::identity());
      auto* seg = road->GetComponent<RoadSegment>();
      ASSERT_NE(seg, nullptr);
      EXPECT_EQ(seg->prefabIdx, number) << "the name's number is the template's own";
      EXPECT_TRUE(road->CompareTag("Road"));
      ASSERT_TRUE(seg->groundCollider);
      const Bounds ground = seg->groundCollider->bounds();
      EXPECT_NEAR(ground.min().z, 500, 0.01f) << "the ground box reaches forward from the origin";
      EXPECT_NEAR(seg->GetLen(), content::kSegmentLength, 0.01f);
      EXPECT_LE(ground.max().y, 0.01f);
      int rails = 0;
      for (Transform* ch : road->transform()->children())
        if (ch->gameObject()->layer() == LayerMask::NameToLayer("Guard") && ch->gameObject()->GetComponent<BoxCollider>()) ++rails;
      EXPECT_EQ(rails, 2);
      // The follow-on templates are copied to the work list before the instance that holds them is
      // destroyed.
      for (const Prefab& n : seg->nextSegments) todo.push_back(n);
      DestroyImmediate(road);
    }
  }
  // The eight lanes: four left of the centre line.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(content::LaneX(i) < 0, i <= 3) << i;
  EXPECT_LT(content::LaneX(7), content::kRailX);
}

TEST_F(RaceContentTest, TrafficCarsAreTaggedBodiesWithRaysLampsWheelsAndVariedSpeeds) {
  const auto cars = content::TrafficCarPrefabs();
  ASSERT_GE(cars.size(), 6u);
  // A set folds equal speeds together, so the final count is of different speeds, not of cars.
  std::set<float> speeds;
  for (const Prefab& p : cars) {
    SCOPED_TRACE(p.name);
    GameObject* go = Instantiate(p, {0, 0, 0}, Quaternion::identity());
    EXPECT_TRUE(go->CompareTag("Traffic Car"));
    EXPECT_EQ(go->layer(), LayerMask::NameToLayer("TrafficCar"));
    EXPECT_NE(go->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(go->GetComponent<BoxCollider>(), nullptr);
    EXPECT_NE(go->GetComponent<DestroyByDistance>(), nullptr);
    auto* car = go->GetComponent<HR_TrafficCar>();
    ASSERT_NE(car, nullptr);
    EXPECT_GE(car->raycastSpots.size(), 1u);
    EXPECT_EQ(car->headLights.size(), 2u);
    EXPECT_EQ(car->brakeLights.size(), 2u);
    EXPECT_EQ(car->signalLights.size(), 2u);
    EXPECT_EQ(car->wheelModels.size(), 4u);
    // The forward rays start outside the car's own box.
    const Bounds body = go->GetComponent<BoxCollider>()->bounds();
    // The car stands unrotated at the origin, so the box's greatest z is its front face.
    for (auto& spot : car->raycastSpots) EXPECT_GT(spot->transform()->position().z, body.max().z);
    speeds.insert(car->maximumSpeed);
    DestroyImmediate(go);
  }
  EXPECT_GE(speeds.size(), 5u);
}

TEST_F(RaceContentTest, EverySceneryHasNoonSunsetAndNightSkies) {
  const auto envs = content::SceneEnvConfigs();
  std::set<PlaySceneType> sceneries;
  for (const auto& e : envs) {
    sceneries.insert(e.sceneType);
    for (WeatherMode w : {WeatherMode::NOON, WeatherMode::SUNSET, WeatherMode::NIGHT}) {
      // getWeatherConfig answers with another entry when the asked one is missing, so comparing
      // the returned weather is what proves that the scenery has its own.
      EXPECT_EQ(e.getWeatherConfig(w).weather, w);
      EXPECT_NE(e.getWeatherConfig(w).skybox, nullptr);
    }
  }
  EXPECT_EQ(sceneries.size(), 5u);
  const auto weathers = content::WeatherEnvConfigs();
  ASSERT_EQ(weathers.size(), 3u);
  // The entries are compared by position: index 0 stands for noon and index 2 for night, so
  // reordering the table breaks this check.
  EXPECT_GT(weathers[0].lightMultiplier, weathers[2].lightMultiplier) << "night is darker than noon";
}

}  // namespace
}  // namespace vq::test
