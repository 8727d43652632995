// Cost of one fixed physics step of a race: the bike on two wheel colliders, 24 traffic cars (box
// colliders, roll and pitch frozen, a pass-by trigger each) driven by setting their velocity, 12 road
// segments with guard rails, and two forward ray casts per car per step. Cars and bike that reach
// the end of the road are put back to its start, as the road streamer and car pool would.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

using namespace vq;

constexpr float kSegment = 120;
constexpr int kSegments = 12;
// The road covers z 0 to 120 * 12 = 1440, so this is 1380, 60 short of its far edge: bodies are
// put back while there is still ground under them.
constexpr float kRoadEnd = kSegment * kSegments - 60;
// Ten whole segments, so a body put back from z 1381 lands at 181, at the same offset within a
// segment. It also exceeds the 1035 between the first and last car at the start.
constexpr float kLoop = 1200;

struct Car {
  Rigidbody* rb;
  float speed;
};

struct Race {
  Rigidbody* bike = nullptr;
  std::vector<Car> cars;
  // Counts the casts that hit something, not the casts made.
  int rays = 0;

  Race() {
    for (int i = 0; i < kSegments; ++i) {
      GameObject* seg = GameObject::Create("Road");
      // Segment i is centred at 120 * i + 60, so neighbours meet edge to edge.
      seg->transform()->setPosition({0, 0, kSegment * static_cast<float>(i) + kSegment / 2});
      GameObject* ground = GameObject::Create("Ground", seg->transform());
      // Half the slab's height of 1, which puts the road surface at y = 0.
      ground->transform()->setLocalPosition({0, -0.5f, 0});
      ground->AddComponent<BoxCollider>()->setSize({16, 1, kSegment});
      for (float x : {-7.5f, 7.5f}) {
        GameObject* rail = GameObject::Create("Rail", seg->transform());
        rail->transform()->setLocalPosition({x, 0.5f, 0});
        rail->AddComponent<BoxCollider>()->setSize({0.3f, 1, kSegment});
      }
    }
    MakeBike();
    const float lanes[] = {-5.25f, -1.75f, 1.75f, 5.25f};
    for (int i = 0; i < 24; ++i) {
      GameObject* go = GameObject::Create("Traffic");
      go->setLayer(9);
      // Cars start 45 apart in z, from 60 to 1095, and 180 apart within a lane. With a box 1.5
      // high, a centre at 0.76 leaves the underside 0.01 above the road.
      go->transform()->setPosition({lanes[i % 4], 0.76f, 60.0f + 45.0f * static_cast<float>(i)});
      auto* rb = go->AddComponent<Rigidbody>();
      rb->setMass(1200);
      rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
      go->AddComponent<BoxCollider>()->setSize({2, 1.5f, 4.5f});
      GameObject* zone = GameObject::Create("PassBy", go->transform());
      auto* trigger = zone->AddComponent<BoxCollider>();
      // Reaches 3.5 to either side of the car, so a car in a lane at 1.75 sweeps over x = 0, where
      // the bike starts; one at 5.25 stops short of it.
      trigger->setSize({7, 2, 3});
      trigger->setIsTrigger(true);
      cars.push_back({rb, 12.0f + static_cast<float>(i % 5) * 2.0f});
    }
  }

  void MakeBike() {
    GameObject* go = GameObject::Create("Bike");
    go->transform()->setPosition({0, 0.45f, 20});
    bike = go->AddComponent<Rigidbody>();
    bike->setMass(200);
    bike->setConstraints(RigidbodyConstraints::FreezeRotationZ);
    go->AddComponent<BoxCollider>()->setSize({0.4f, 0.5f, 1.6f});
    for (float z : {0.7f, -0.7f}) {
      GameObject* w = GameObject::Create("Wheel", go->transform());
      // The wheel centre starts at 0.45 - 0.05 = 0.40 above the road, so a radius of 0.3 leaves a
      // gap of 0.1, within the suspension distance of 0.2.
      w->transform()->setLocalPosition({0, -0.05f, z});
      auto* wc = w->AddComponent<WheelCollider>();
      wc->setRadius(0.3f);
      wc->setMass(1000);
      wc->setSuspensionDistance(0.2f);
      wc->setSuspensionSpring({35000, 4000, 0.5f});
    }
    bike->setVelocity({0, 0, 20});
  }

  // Must run before each Simulate, since it sets the velocities that step moves the cars with.
  void FixedUpdate() {
    RaycastHit hit;
    for (Car& c : cars) {
      Transform* t = c.rb->transform();
      if (t->position().z > kRoadEnd) t->setPosition(t->position() - Vector3{0, 0, kLoop});
      Vector3 v = c.rb->velocity();
      // Sideways drift is cancelled every step to hold the lane, while the vertical part is kept
      // so gravity and road contact still act.
      c.rb->setVelocity({0, v.y, c.speed});
      for (float side : {-0.8f, 0.8f}) {
        // The box ends 2.25 ahead of the centre, so the ray starts 0.15 beyond the car's own nose.
        Vector3 spot = t->TransformPoint({side, 0.2f, 2.4f});
        if (Physics::Raycast(spot, t->forward(), hit, 100)) ++rays;
      }
    }
    Transform* bt = bike->transform();
    if (bt->position().z > kRoadEnd) bt->setPosition(bt->position() - Vector3{0, 0, kLoop});
    if (bike->velocity().z < 25) bike->AddForce({0, 0, 6}, ForceMode::Acceleration);
  }
};

void RaceStep(benchmark::State& state) {
  // Declared before the race so that it outlives the raw body pointers held there.
  Engine engine;
  Race race;
  // Stepping the world directly, not through the engine, keeps the rest of a frame out of the
  // timing.
  PhysicsWorld& world = engine.service<PhysicsWorld>();
  for (int i = 0; i < 50; ++i) {  // a second to settle on the road
    race.FixedUpdate();
    world.Simulate(0.02f);
  }
  for (auto _ : state) {
    race.FixedUpdate();
    world.Simulate(0.02f);
  }
  // Using the count keeps the compiler from discarding it as unused.
  benchmark::DoNotOptimize(race.rays);
  state.counters["bike_z"] = race.bike->position().z;
}

void RaysOnly(benchmark::State& state) {
  Engine engine;
  Race race;
  PhysicsWorld& world = engine.service<PhysicsWorld>();
  for (int i = 0; i < 50; ++i) {
    race.FixedUpdate();
    world.Simulate(0.02f);
  }
  RaycastHit hit;
  int hits = 0;
  // Nothing moves in this loop, so every iteration casts the same 24 rays, one per car.
  for (auto _ : state)
    for (Car& c : race.cars)
      hits += Physics::Raycast(c.rb->position() + Vector3{0, 0.2f, 2.4f}, Vector3::forward(), hit, 100);
  benchmark::DoNotOptimize(hits);
  // Counts one item per ray, so the reported rate is rays per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(race.cars.size()));
}

BENCHMARK(RaceStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(RaysOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
