/*
 * Runs the traffic spawner, its pooled cars, their removal by distance and the near-miss trigger
 * inside a real engine scene. Each test calls Build, which stores the mode preferences, wires a
 * bike, a spawner and its lanes, and lets frames pass so that they find each other. Tests then
 * either call SpawnCar and RemoveVehicle directly or move the bike and let frames do the work, and
 * read the result from public fields. A test that needs several scenes destroys the engine and
 * makes a new one before it calls Build again.
 */
#include <gtest/gtest.h>

#include "content/race/RaceLook.h"
#include "content/race/RaceTemplates.h"
#include "game/race/GameManager.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/world/DestroyByDistance.h"
#include "game/race/world/HR_TrafficCar.h"
#include "game/race/world/ScoreTrigger.h"
#include "game/race/world/VehicleSpawner.h"
#include "game/race/RaceFakes.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "support/TestSupport.h"

namespace vq::test {
namespace {

using content::LaneX;

class TrafficTest : public EngineTest {
 protected:

  /// Session manager, a bike on lane 5 and the spawner 1000 ahead with eight lanes, then one frame
  /// so the spawner has found the bike.
  void Build(int mode = 9901, int way = 1, size_t templates = 6, bool warm = false) {
    // Both preferences are stored before the scene exists, so the components start in this mode.
    // The live-car cap, the spawn distances and the driving direction checked below all follow
    // from them.
    Prefs::SetInt("single_play_mode", mode);
    Prefs::SetInt("single_way_mode", way);
    {
      Engine::BuildScope scope;
      race = MakeRaceContext();
      race->records.Use(records);
      gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
      GameObject* b = GameObject::Create("Bike");
      b->setTag("Player");
      b->transform()->setPosition({LaneX(5), 0, 0});
      bike = b->AddComponent<BikeControl>();
      GameObject* go = GameObject::Create("VehicleSpawner");
      go->transform()->setPosition({0, 0, 1000});
      spawner = go->AddComponent<VehicleSpawner>();
      for (int i = 0; i < 8; ++i) {
        GameObject* lane = GameObject::Create("Line", go->transform());
        // The position is local to the spawner at z 1000, so a lane object starts at world z 880
        // and moves along when the spawner follows the bike.
        lane->transform()->setLocalPosition({LaneX(i), 0, -120});
        spawner->Lines.emplace_back(lane);
      }
      auto prefabs = content::TrafficCarPrefabs();
      // Keeps the first few templates only, so that the order in which they take turns is short
      // enough to write out in a test.
      prefabs.resize(templates);
      spawner->vehiclePrefabs = prefabs;
      spawner->warmPool = warm;
    }
    Frames(2);
    // SpawnCar refuses while this is false, so direct calls can place cars only from here on.
    spawner->isActive = true;
  }
  // New cars join at the back of the list, so the index is the order of spawning as long as no car
  // has been removed. A wrong index throws from at() instead of reading past the end.
  HR_TrafficCar* Car(size_t i) { return spawner->vehicles.at(i)->GetComponent<HR_TrafficCar>(); }

  FakeRecords records;
  RaceContext* race = nullptr;
  // These three point into the current engine's scene. After engine.reset() they are stale until
  // the next Build assigns them again.
  GameManager* gm = nullptr;
  BikeControl* bike = nullptr;
  VehicleSpawner* spawner = nullptr;
};

TEST_F(TrafficTest, AWarmedPoolServesEveryCarEvenWhenOneTemplateFillsTheRoad) {
  // Cars of one template are kept while all others are taken back at once, so that template ends up
  // as every live car: the worst a race can do to one pool. The same seed must place the same cars,
  // with the same ids, as without the warm-up.
  struct Placed {
    int id, prefabIdx, lane;
    // Positions are compared exactly, without a tolerance: both rides must draw the same random
    // numbers in the same order.
    float x, z;
    bool operator==(const Placed&) const = default;
  };
  auto ride = [&](bool warm, int& madeAfterSetUp, int& mostOfOne) {
    // The old engine goes first. Assigning the new one alone would construct it while the old one
    // still exists.
    engine.reset();
    engine = std::make_unique<Engine>();
    // Seeded before Build, so random draws made during set-up are repeatable too.
    engine->random().Seed(5);
    Build(9905, 2, 6, warm);
    // Taken after Build, so cars made by the warm-up don't count as made during the ride.
    const int setUp = spawner->createdCount;
    std::vector<Placed> placed;
    mostOfOne = 0;
    for (int i = 0; i < 400; ++i) {
      // With the road full, all cars but those of template 1 go back. If no attempt is refused,
      // the first 22 cars hold four of template 1 (the 1st, 7th, 13th and 19th); the 18 that
      // replace the others add three more, and so on until it holds every place.
      if (static_cast<int>(spawner->vehicles.size()) >= spawner->maxNum) {
        // Collected first, because RemoveVehicle changes the list that the loop walks.
        std::vector<GameObject*> others;
        for (auto& v : spawner->vehicles)
          if (v->GetComponent<HR_TrafficCar>()->prefabIdx != 1) others.push_back(v.get());
        // Once only template 1 is left nothing would be removed and spawning would stop at the
        // cap, so the oldest car makes room.
        if (others.empty()) others.push_back(spawner->vehicles.front().get());
        for (GameObject* o : others) spawner->RemoveVehicle(o);
      }
      // A refused attempt adds no car, and back() would then record the previous one twice.
      if (!spawner->SpawnCar()) continue;
      auto* car = spawner->vehicles.back()->GetComponent<HR_TrafficCar>();
      const Vector3 p = car->transform()->position();
      placed.push_back({car->carId, car->prefabIdx, car->currentLine, p.x, p.z});
      int ofOne = 0;
      for (auto& v : spawner->vehicles) ofOne += v->GetComponent<HR_TrafficCar>()->prefabIdx == 1 ? 1 : 0;
      mostOfOne = std::max(mostOfOne, ofOne);
    }
    madeAfterSetUp = spawner->createdCount - setUp;
    return placed;
  };
  int coldMade = 0, warmMade = 0, coldMost = 0, warmMost = 0;
  // The cold ride comes first because ride rebinds the spawner: the checks on maxNum and the pool
  // below read the scene of the warm ride.
  const std::vector<Placed> cold = ride(false, coldMade, coldMost);
  const std::vector<Placed> warm = ride(true, warmMade, warmMost);
  EXPECT_EQ(spawner->maxNum, 22);
  EXPECT_EQ(warmMost, spawner->maxNum) << "one template made up all the live cars";
  // Shows that this ride does exhaust a pool that was not warmed; without that, the zero below
  // would prove nothing.
  EXPECT_GT(coldMade, 0);
  EXPECT_EQ(warmMade, 0) << "no car built after set-up";
  ASSERT_EQ(warm.size(), cold.size());
  EXPECT_TRUE(warm == cold) << "pooled copies change neither lanes, spots, templates nor ids";
  for (size_t i = 0; i < warm.size(); ++i) ASSERT_EQ(warm[i].id, static_cast<int>(i) + 1) << "ids never reused";
  size_t pooled = 0;
  for (auto& [idx, list] : spawner->vehiclesPool)
    for (auto& car : list) {
      ++pooled;
      EXPECT_FALSE(car->activeSelf());
    }
  // The warm-up makes a car per template for each place under the cap, 6 × 22 = 132. Pool and road
  // together must still hold them all, none lost or listed twice.
  EXPECT_EQ(pooled + spawner->vehicles.size(), 6u * 22u);
}

TEST_F(TrafficTest, LanesNearTheBikeAreDrawnMostOften) {
  Build();
  // At 22000 draws the standard deviation of a share near 10/55 is about 0.0026, so the tolerance
  // of 0.008 is roughly three of them. Fewer draws would need wider tolerances.
  const int draws = 22000;
  std::vector<int> count(8, 0);
  for (int i = 0; i < draws; ++i) ++count[static_cast<size_t>(spawner->PickLane(LaneX(5)))];
  auto share = [&](int lane) { return static_cast<double>(count[static_cast<size_t>(lane)]) / draws; };
  // The weights 10, 9, 8, 7, 6, 5, 5 and 5 add up to 55, so the nearest lane gets about 18 % of
  // the draws.
  EXPECT_NEAR(share(5), 10.0 / 55, 0.008) << "the bike's own lane";
  // Lanes 0, 1 and 2 are the three farthest from lane 5.
  for (int lane : {0, 1, 2}) EXPECT_NEAR(share(lane), 5.0 / 55, 0.006) << lane;
  // Lanes 4 and 6 are equally near: together they hold weights 9 and 8.
  EXPECT_NEAR(share(4) + share(6), 17.0 / 55, 0.01);
  // The index is the rank by nearness, not the lane number: weights fall by one per rank and stay
  // at 5 from the sixth on.
  EXPECT_EQ(VehicleSpawner::LaneWeights(8), (std::vector<int>{10, 9, 8, 7, 6, 5, 5, 5}));
  EXPECT_EQ(VehicleSpawner::LaneWeights(10).size(), 10u);
}

TEST_F(TrafficTest, LiveCarsAreCappedPerModeUntilOneIsRemoved) {
  struct Case {
    int mode;
    int cap;
    float minSpawn, maxSpawn;
  };
  // The higher the cap, the shorter the travel between spawns: 20 cars go with 40 to 60, 22 with
  // 36 to 54 and 24 with 32 to 48.
  for (Case c : {Case{9901, 20, 40, 60}, Case{9903, 24, 32, 48}, Case{9905, 22, 36, 54}}) {
    SCOPED_TRACE(c.mode);
    Build(c.mode);
    EXPECT_EQ(spawner->maxNum, c.cap);
    EXPECT_FLOAT_EQ(spawner->minSpawnDistance, c.minSpawn);
    EXPECT_FLOAT_EQ(spawner->maxSpawnDistance, c.maxSpawn);
    int placed = 0;
    // An attempt may be refused below the cap, so there are more tries than places. The limit of
    // 200 makes a spawner that places too few fail at the assertion rather than loop forever.
    for (int i = 0; i < 200 && placed < c.cap; ++i) placed += spawner->SpawnCar() ? 1 : 0;
    ASSERT_EQ(placed, c.cap);
    // Cleared so that the message can only come from the refused call that follows.
    Log::ClearCaptured();
    EXPECT_FALSE(spawner->SpawnCar());
    EXPECT_TRUE(Log::CapturedContains("SpawnCar try vehicles.Count " + std::to_string(c.cap)));
    spawner->RemoveVehicle(spawner->vehicles.front().get());
    EXPECT_TRUE(spawner->SpawnCar());
    // Without a fresh engine, the cars and the manager of this mode would stay beside those of the
    // next case.
    engine.reset();
    engine = std::make_unique<Engine>();
  }
}

TEST_F(TrafficTest, PausedSpawnerPlacesNothing) {
  Build();
  // The flag has to be checked by SpawnCar itself, since the test calls it directly and not
  // through a frame.
  spawner->isActive = false;
  EXPECT_FALSE(spawner->SpawnCar());
  EXPECT_TRUE(spawner->vehicles.empty());
}

TEST_F(TrafficTest, TwoWayTrafficComesTowardsTheBikeOnTheLeftHalf) {
  struct Case {
    int way;
    int lane;
    bool oncoming;
  };
  // With way 2 the direction changes between lanes 3 and 4. With way 1 even the left lanes run
  // with the bike, and with way 3 even lanes 4 and 7 come towards it.
  for (Case c : {Case{2, 0, true}, Case{2, 3, true}, Case{2, 4, false}, Case{2, 7, false}, Case{1, 0, false},
                 Case{1, 3, false}, Case{3, 4, true}, Case{3, 7, true}}) {
    SCOPED_TRACE(testing::Message() << "way " << c.way << " lane " << c.lane);
    Build(9901, c.way);
    GameObject* go = Instantiate(spawner->vehiclePrefabs[0], {LaneX(c.lane), 0, 500}, Quaternion::identity());
    auto* car = go->GetComponent<HR_TrafficCar>();
    // This car did not come from the spawner, so its lane is filled in by hand before OnSpawn sets
    // direction, heading and speed.
    car->currentLine = c.lane;
    car->OnSpawn();
    EXPECT_EQ(car->velocityUnit, c.oncoming ? Vector3::back() : Vector3::forward());
    EXPECT_NEAR(go->transform()->eulerAngles().y, c.oncoming ? 180 : 0, 0.01f);
    EXPECT_GE(car->_maximumSpeed, car->maximumSpeed);
    EXPECT_LE(car->_maximumSpeed, car->maximumSpeed * 1.5f);
    const Vector3 v = go->GetComponent<Rigidbody>()->velocity();
    // A car starts at two thirds of its cruising figure: 90 gives a velocity of 60, or -60 when
    // oncoming.
    EXPECT_NEAR(v.z, (c.oncoming ? -1 : 1) * car->_maximumSpeed * 0.6666667f, 1e-3);
    engine.reset();
    engine = std::make_unique<Engine>();
  }
}

TEST_F(TrafficTest, TemplatesAreUsedInTurnStartingWithTheSecondAndIdsNeverRepeat) {
  Build(9901, 1, 3);
  std::vector<int> templates, ids;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(spawner->SpawnCar());
    templates.push_back(Car(static_cast<size_t>(i))->prefabIdx);
    ids.push_back(Car(static_cast<size_t>(i))->carId);
  }
  // Spawn n takes template n mod 3, so four spawns give 1, 2, 0 and 1.
  EXPECT_EQ(templates, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
  // A removed car goes to its template's pool and comes back with a new id.
  GameObject* first = spawner->vehicles.front().get();
  // The car is pooled, not destroyed, so the pointer stays valid and can be compared when the car
  // returns.
  spawner->RemoveVehicle(first);
  EXPECT_FALSE(first->activeSelf());
  const int created = spawner->createdCount;
  // Four cars came before, so these are spawns 5, 6 and 7, which also explains the id 7 below.
  ASSERT_TRUE(spawner->SpawnCar());  // template 2
  ASSERT_TRUE(spawner->SpawnCar());  // template 0
  ASSERT_TRUE(spawner->SpawnCar());  // template 1: the pooled car
  EXPECT_EQ(spawner->vehicles.back().get(), first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->GetComponent<HR_TrafficCar>()->carId, 7);
  // Templates 2 and 0 had no pooled car and needed new ones; template 1 took the removed car.
  EXPECT_EQ(spawner->createdCount, created + 2);
}

TEST_F(TrafficTest, CarsFallingFiftyUnitsBehindOrAThousandAwayAreTakenBack) {
  Build();
  struct Case {
    float dz;
    bool removed;
  };
  std::vector<std::pair<Case, Ref<GameObject>>> cars;
  // The bike stands at z 0 in the same lane, so dz is the distance itself. The limit ahead is
  // inclusive: 1000 is taken back, 999 stays.
  for (Case c : {Case{-51, true}, Case{-30, false}, Case{200, false}, Case{1000, true}, Case{999, false}}) {
    GameObject* go = Instantiate(spawner->vehiclePrefabs[0], {LaneX(5), 0, c.dz}, Quaternion::identity());
    go->GetComponent<Rigidbody>()->setIsKinematic(true);  // hold them where they are
    spawner->vehicles.emplace_back(go);
    cars.emplace_back(c, go);
  }
  Frames(1);
  // 40 frames of 0.02 s make 0.8 s, enough for one check.
  Frames(40, 0.02f);  // past the first half-second check
  for (auto& [c, car] : cars) {
    SCOPED_TRACE(c.dz);
    EXPECT_EQ(car->activeSelf(), !c.removed);
  }
  // Two of the five cars must also leave the spawner's list; merely switched off, they would still
  // count towards the cap.
  EXPECT_EQ(spawner->vehicles.size(), 3u);
  EXPECT_TRUE(Log::CapturedContains("DestroyByDistance.destroyObj"));
  EXPECT_TRUE(Log::CapturedContains("remove vehicle"));
}

TEST_F(TrafficTest, SpawningEveryFortyToSixtyMetresOfTravel) {
  Build();
  bike->distanceTravelled = 1;  // past the first due point at 0
  Frames(1);
  EXPECT_EQ(spawner->vehicles.size(), 1u);
  // The next due point is the distance at the time of the spawn plus 40 to 60, here 1 + 40 to 1 +
  // 60.
  EXPECT_GE(spawner->spawnDistance, 41);
  EXPECT_LE(spawner->spawnDistance, 61);
  const float due = spawner->spawnDistance;
  bike->distanceTravelled = due;  // not beyond it yet
  Frames(1);
  EXPECT_EQ(spawner->vehicles.size(), 1u);
  bike->distanceTravelled = due + 0.1f;
  Frames(1);
  EXPECT_EQ(spawner->vehicles.size(), 2u);
  // The spawner rides 1000 ahead of the bike.
  bike->transform()->setPosition({0, 0, 321});
  Frames(1);
  EXPECT_FLOAT_EQ(spawner->transform()->position().z, 1321);
}

TEST_F(TrafficTest, PassByTriggerScoresOnceFromSeventyKmh) {
  Build();
  EXPECT_EQ(race->gameManager.get(), gm);
  EXPECT_EQ(race->vehicleSpawner.get(), spawner);
  ScoreTrigger probe;
  struct Case {
    float speed;
    int score;
  };
  // The cases sit on the band edges: 149.9 still pays 100, while 150 already pays 150.
  for (Case c : {Case{69.9f, 0}, Case{70, 100}, Case{149.9f, 100}, Case{150, 150}, Case{201, 200}}) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(c.speed < 70 ? 0 : probe.ScoreFor(c.speed), c.score);
  }
  // Through the engine: a trigger box on the road, the bike's collider on a child of the bike.
  int heard = 0, heardSide = -1;
  GameObject* gate = GameObject::Create("Gate");
  // The box is 4 wide and centred 1 to the right, so it reaches from 1 left of the bike's line to
  // 3 right of it. The bike rides through it, yet its centre counts as lying on the right.
  gate->transform()->setPosition({LaneX(5) + 1, 1, 20});
  auto* box = gate->AddComponent<BoxCollider>();
  box->setIsTrigger(true);
  box->setSize({4, 3, 2});
  auto* trigger = gate->AddComponent<ScoreTrigger>();
  trigger->OnNearMiss.Add(this, [&](int, int side) { ++heard, heardSide = side; });
  GameObject* hull = GameObject::Create("Hull", bike->transform());
  // The child's collider is what enters the box, so the child carries the tag as well as the bike.
  hull->setTag("Player");
  hull->AddComponent<BoxCollider>()->setSize({0.8f, 1.5f, 2});
  auto* body = bike->gameObject()->AddComponent<Rigidbody>();
  body->setIsKinematic(true);
  bike->speed = 160;
  const float before = gm->totalScore;
  // One unit per frame takes the bike from z 0 to 40, right through the box between z 19 and 21.
  for (int i = 0; i < 40; ++i) {
    body->MovePosition(bike->transform()->position() + Vector3{0, 0, 1});
    Frames(1, 0.02f);
  }
  EXPECT_TRUE(trigger->entered);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(heardSide, 1) << "the trigger lies right of the bike";
  // Riding itself scores speed × time × 0.05 in every frame. Over 40 frames that is 6.4, so the
  // total rises by about 156.4, of which 150 is the single near miss.
  const float speedScore = 40 * 160 * 0.02f * 0.05f;
  EXPECT_NEAR(gm->totalScore - before, 150 + speedScore, 0.5f);
}

}  // namespace
}  // namespace vq::test

namespace vq::test {
namespace {

TEST_F(TrafficTest, CarsSlowForWhatIsAheadAndTheirLampsFollow) {
  Build(9901, 1);
  GameObject* go = Instantiate(spawner->vehiclePrefabs[1], {LaneX(5), 0, 300}, Quaternion::identity());
  go->GetComponent<Rigidbody>()->setIsKinematic(true);  // held in place: the forward check still runs
  auto* car = go->GetComponent<HR_TrafficCar>();
  car->currentLine = 5;
  car->OnSpawn();
  // Set explicitly, so that the lamp checks below start from a known state.
  car->headlightsOn = false;
  Frames(60, 1.0f / 60);  // a second: the check has found the road clear
  EXPECT_FLOAT_EQ(car->desiredSpeed, car->_maximumSpeed);
  // A wall 40 units ahead of the bumper: the car aims at 40% of its cruising speed, check by check.
  GameObject* wall = GameObject::Create("Wall");
  const float bumper = go->GetComponent<BoxCollider>()->bounds().max().z + 0.35f;
  // The wall is 1 deep and placed by its centre; the extra 0.5 puts its near face exactly 40 from
  // the bumper.
  wall->transform()->setPosition({LaneX(5), 1, bumper + 40 + 0.5f});
  wall->AddComponent<BoxCollider>()->setSize({6, 4, 1});
  Frames(60, 1.0f / 60);
  const float afterOneSecond = car->desiredSpeed;
  EXPECT_LT(afterOneSecond, car->_maximumSpeed);
  // The aimed-at speed closes in on its goal gradually, so one second shows only a drop and the 40
  // % needs a long wait.
  Frames(60 * 20, 1.0f / 60);
  EXPECT_NEAR(car->desiredSpeed, 0.4f * car->_maximumSpeed, 0.02f * car->_maximumSpeed);
  EXPECT_GT(car->wheelRotation, 0) << "wheels turn with the speed the car aims at";

  // Brake lamps glow at 2 while braking, at 0.3 with the headlights on, else go dark.
  car->brakingOn = true;
  // The lamps fade towards their level, so they get a second before they are read.
  Frames(60, 1.0f / 60);
  EXPECT_NEAR(car->brakeLights[0]->intensity, 2, 0.01f);
  car->brakingOn = false;
  car->headlightsOn = true;
  Frames(60, 1.0f / 60);
  EXPECT_NEAR(car->brakeLights[0]->intensity, 0.3f, 0.01f);
  EXPECT_NEAR(car->headLights[0]->intensity, 1, 0.01f);
}

TEST_F(TrafficTest, SignalsBlinkOnceASecondOnTheirSideAndHazardsFollowATouch) {
  Build();
  GameObject* go = Instantiate(spawner->vehiclePrefabs[0], {LaneX(5), 0, 300}, Quaternion::identity());
  auto* car = go->GetComponent<HR_TrafficCar>();
  go->GetComponent<Rigidbody>()->setIsKinematic(true);
  Light* left = car->signalLights[0];
  Light* right = car->signalLights[1];
  // The checks rely on index 0 being the left lamp, so a template with the lamps swapped stops the
  // test here.
  ASSERT_LT(left->transform()->localPosition().x, 0);
  car->signalsOn = HR_TrafficCar::SignalsOn::Left;
  // Restarting the timer makes the times below count from the start of a blink: lit at 0.3 s, dark
  // at 0.6 s.
  car->signalTimer = 0;
  Frames(6, 0.05f);  // 0.3 s
  EXPECT_FLOAT_EQ(left->intensity, 1);
  EXPECT_FLOAT_EQ(right->intensity, 0);
  Frames(6, 0.05f);  // 0.6 s
  EXPECT_FLOAT_EQ(left->intensity, 0);
  // 1.1 s have passed by now, so a timer that did not start over would read above 1.
  Frames(10, 0.05f);  // past 1 s: the blink starts over
  EXPECT_LT(car->signalTimer, 1);
  // Another traffic car touching it sets the hazards until its next spawn.
  Instantiate(spawner->vehiclePrefabs[0], {LaneX(5), 0, 300 + 3.0f}, Quaternion::identity());
  // With centres 3 apart the cars overlap, and a few frames let physics report the contact.
  Frames(3, 0.02f);
  EXPECT_EQ(car->signalsOn, HR_TrafficCar::SignalsOn::All);
  // The same call readies a pooled car for reuse, so it must clear hazards left from its previous
  // run.
  car->OnSpawn();
  EXPECT_EQ(car->signalsOn, HR_TrafficCar::SignalsOn::Off);
}

}  // namespace
}  // namespace vq::test

namespace vq::test {
namespace {

TEST_F(TrafficTest, FewerLanesThanWeightsDrawOnlyTheLanesThereAre) {
  Build();
  // Five lanes use only the weights 10, 9, 8, 7 and 6, which add up to 40. Drawing from the full
  // 55 would yield numbers that belong to no lane.
  spawner->Lines.resize(5);  // lanes 0..4; the bike sits on lane 5's line, nearest to lane 4
  std::vector<int> count(5, 0);
  for (int i = 0; i < 8000; ++i) {
    const int lane = spawner->PickLane(LaneX(5));
    // Asserted, not just expected, because the number is used as an index right after.
    ASSERT_GE(lane, 0);
    ASSERT_LT(lane, 5);
    ++count[static_cast<size_t>(lane)];
  }
  // Lane 4 is nearest and gets 10 of 40; lane 0 is farthest and gets 6 of 40.
  EXPECT_NEAR(count[4] / 8000.0, 10.0 / 40, 0.02);
  EXPECT_NEAR(count[0] / 8000.0, 6.0 / 40, 0.02);
}

TEST_F(TrafficTest, AReusedScoreGateScoresAgain) {
  Build();
  GameObject* gate = GameObject::Create("Gate");
  gate->AddComponent<BoxCollider>()->setIsTrigger(true);
  auto* trigger = gate->AddComponent<ScoreTrigger>();
  Frames(1);
  // Stands in for a bike that has ridden through, after which the gate would not score again until
  // reset.
  trigger->entered = true;
  gate->SetActive(false);  // its segment goes to the pool...
  gate->SetActive(true);   // ...and is laid again
  EXPECT_FALSE(trigger->entered);
}

}  // namespace
}  // namespace vq::test
