#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "content/race/RaceLook.h"
#include "content/race/RaceTemplates.h"
#include "game/race/GameManager.h"
#include "game/race/RaceFakes.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/InitialTraffic.h"
#include "game/race/world/VehicleSpawner.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

using content::LaneX;

class InitialTrafficTest : public EngineTest {
 protected:

  /// The race's spawner as the race scene builds it: eight lanes 120 units behind it, 1000 ahead of a
  /// bike on lane 4, its pool warmed and the stretch ahead laid at set-up.
  void Build(int mode, int way, uint64_t seed) {
    Prefs::SetInt("single_play_mode", mode);
    Prefs::SetInt("single_way_mode", way);
    engine->random().Seed(seed);
    {
      Engine::BuildScope scope;
      RaceContext* race = MakeRaceContext();
      race->records.Use(records);
      GameObject::Create("GameManager")->AddComponent<GameManager>();
      GameObject* b = GameObject::Create("Bike");
      b->setTag("Player");
      b->transform()->setPosition({LaneX(4), 0, 30});
      b->AddComponent<BikeControl>();
      GameObject* go = GameObject::Create("VehicleSpawner");
      go->transform()->setPosition({0, 0, 1030});
      spawner = go->AddComponent<VehicleSpawner>();
      for (int i = 0; i < 8; ++i) {
        GameObject* lane = GameObject::Create("Line", go->transform());
        lane->transform()->setLocalPosition({LaneX(i), 0, -120});
        spawner->Lines.emplace_back(lane);
      }
      spawner->vehiclePrefabs = content::TrafficCarPrefabs();
      spawner->warmPool = true;
      spawner->initialTraffic = true;
    }
    Frames(2);
  }

  std::vector<HR_TrafficCar*> Cars() const {
    std::vector<HR_TrafficCar*> cars;
    for (auto& ref : spawner->vehicles)
      if (GameObject* go = ref.get()) cars.push_back(go->GetComponent<HR_TrafficCar>());
    return cars;
  }

  FakeRecords records;
  VehicleSpawner* spawner = nullptr;
};

TEST_F(InitialTrafficTest, TheRoadAheadIsLaidByTheSpawnersOwnRules) {
  struct Case {
    int mode, way;
    uint64_t seed;
  };
  for (Case c : {Case{9901, 1, 1}, Case{9901, 1, 2}, Case{9901, 2, 3}, Case{9901, 3, 4}, Case{9903, 1, 5},
                 Case{9905, 2, 6}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " way " << c.way << " seed " << c.seed);
    Build(c.mode, c.way, c.seed);
    const auto cars = Cars();
    // A busy road at the start, within the cap of the mode (24 in a distance race, 22 in a marathon).
    EXPECT_GE(cars.size(), 5u);
    EXPECT_LE(static_cast<int>(cars.size()), spawner->maxNum);
    std::map<int, std::vector<float>> laneZ;
    std::set<int> ids;
    int near = 0;
    for (HR_TrafficCar* car : cars) {
      const Vector3 p = car->transform()->position();
      ASSERT_GE(car->currentLine, 0);
      ASSERT_LT(car->currentLine, 8);
      EXPECT_FLOAT_EQ(p.x, LaneX(car->currentLine)) << "a car sits on its lane's centre line";
      const bool oncoming = c.way == 3 || (c.way == 2 && car->currentLine <= 3);
      EXPECT_EQ(car->velocityUnit, oncoming ? Vector3::back() : Vector3::forward()) << "lane " << car->currentLine;
      EXPECT_GE(car->_maximumSpeed, car->maximumSpeed);
      EXPECT_LE(car->_maximumSpeed, car->maximumSpeed * 1.5f);
      const float ahead = p.z - 30;
      EXPECT_GE(ahead, 60) << "the bike starts with room in front of it";
      EXPECT_LT(ahead, spawner->DistanceFromPlayer) << "nothing lies past where the spawner places cars";
      near += ahead < 400 ? 1 : 0;
      EXPECT_TRUE(ids.insert(car->carId).second) << "ids never repeat";
      laneZ[car->currentLine].push_back(p.z);
    }
    EXPECT_GE(near, 1) << "a car within reach of the first seconds";
    for (auto& [lane, zs] : laneZ) {
      std::sort(zs.begin(), zs.end());
      for (size_t i = 1; i < zs.size(); ++i) EXPECT_GE(zs[i] - zs[i - 1], 20) << "cars in lane " << lane << " overlap";
    }
    // The lanes went back 1000 ahead of the bike, and the spawner's own placing carries on from there.
    EXPECT_NEAR(spawner->transform()->position().z, 1030, 0.01f);
    engine.reset();
    engine = std::make_unique<Engine>();
  }
}

TEST_F(InitialTrafficTest, TheCapHoldsAndTheSpawnerWaitsForARemoval) {
  Build(9901, 1, 8);
  const int laid = static_cast<int>(spawner->vehicles.size());
  // Fill to the cap the ordinary way; the road laid at set-up counts towards it.
  int placed = 0;
  for (int i = 0; i < 200 && laid + placed < spawner->maxNum; ++i) placed += spawner->SpawnCar() ? 1 : 0;
  ASSERT_EQ(laid + placed, spawner->maxNum);
  Log::ClearCaptured();
  EXPECT_FALSE(spawner->SpawnCar());
  EXPECT_TRUE(Log::CapturedContains("SpawnCar try vehicles.Count " + std::to_string(spawner->maxNum)));
  spawner->RemoveVehicle(spawner->vehicles.front().get());
  EXPECT_TRUE(spawner->SpawnCar());
}

TEST_F(InitialTrafficTest, APausedSpawnerLaysNothing) {
  Build(9901, 1, 9);
  for (auto& ref : std::vector<Ref<GameObject>>(spawner->vehicles)) spawner->RemoveVehicle(ref.get());
  spawner->isActive = false;
  EXPECT_EQ(LayInitialTraffic(*spawner), 0);
  EXPECT_TRUE(spawner->vehicles.empty());
}

TEST_F(InitialTrafficTest, SlowCarsEndUpNearTheBikeAndFastOnesFurtherOn) {
  // Over a few roads, the same-way cars near the bike drive slower on average than the far ones, as on a
  // road the bike has been overtaking on.
  float nearSum = 0, farSum = 0;
  int nearN = 0, farN = 0;
  for (uint64_t seed = 11; seed < 17; ++seed) {
    Build(9901, 1, seed);
    for (HR_TrafficCar* car : Cars()) {
      const float ahead = car->transform()->position().z - 30;
      if (ahead < 400) {
        nearSum += car->_maximumSpeed;
        ++nearN;
      } else if (ahead > 600) {
        farSum += car->_maximumSpeed;
        ++farN;
      }
    }
    engine.reset();
    engine = std::make_unique<Engine>();
  }
  ASSERT_GT(nearN, 0);
  ASSERT_GT(farN, 0);
  EXPECT_LT(nearSum / static_cast<float>(nearN), farSum / static_cast<float>(farN));
}

}  // namespace
}  // namespace vq::test
