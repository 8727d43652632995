// Cost of the player's bike in a race frame: the catalogue's fastest bike with its rider, lights,
// exhaust and spark effects, wheel dust and eight sound sources (silent device), riding a tiled road
// with the throttle open, weaving and firing the nitro. Three cases: a frame with one fixed physics
// step (the usual 50 Hz step inside a 50 fps frame), a frame without a physics step (a 200+ fps
// frame), and the same road with no bike (the world's own cost, to subtract).
#include <benchmark/benchmark.h>

#include <memory>

#include "content/bike/BikeTemplates.h"
#include "game/race/bike/BikeConfigLink.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/RaceContext.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Application.h"

namespace {

using namespace vq;

/// The catalogue's fastest bike at level 10 everywhere.
struct FastestBike : BikeCatalogue {
  BikeConfigLink::Values Read(int) const override {
    BikeConfigLink::Values v;
    v.found = true;
    v.attrInit = {0, 30, 212, 60, 5200, 58};
    v.attrAdd = {0, 1.4f, 4.8f, 2, 240, 3};
    v.levels = {0, 10, 10, 10, 10, 10};
    return v;
  }
};

struct Ride {
  FastestBike catalogue;  // outlives the engine and the race context that reads it
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  BikeControl* bike = nullptr;
  int frame = 0;

  explicit Ride(bool withBike) {
    Application::SetHeadless(true);
    AudioService::SetDefaultChoice(AudioService::Choice::Silent);
    GameObject::Create("RaceContext")->AddComponent<RaceContext>()->bikeCatalogue.Use(catalogue);
    for (int i = 0; i < 200; ++i) {
      GameObject* tile = GameObject::Create("Road");
      tile->setTag("Road");
      tile->AddComponent<BoxCollider>()->setSize({40, 2, 400});
      tile->transform()->setPosition({0, -1, -200.0f + 400.0f * static_cast<float>(i)});
    }
    if (!withBike) return;
    GameObject* go = Instantiate(content::BikePrefab(content::BikeLooks().back()), {0, 0.05f, 0}, Quaternion::identity());
    bike = go->GetComponent<BikeControl>();
    GameObject* rider = Instantiate(content::RacerPrefab(), bike->sceneRefs.body->transform());
    bike->sceneRefs.racer = rider;
    bike->InitBikeId(7);
    bike->isThrottle = true;
    for (int i = 0; i < 200; ++i) engine->Step(0.02f);  // up to speed
  }

  void Drive() {
    if (!bike) return;
    ++frame;
    // Weave between two lanes either side of the centre line.
    const float x = bike->transform()->position().x;
    const float target = (frame / 120) % 2 == 0 ? 4.0f : -4.0f;
    bike->steerAmount = Mathf::Clamp((target - x) * 0.3f, -1.0f, 1.0f);
    bike->shift = (frame / 400) % 2 == 1;
    // Stay on the tiled stretch, as the road streamer would keep laying road ahead.
    if (bike->transform()->position().z > 70000) {
      Rigidbody* rb = bike->rigidbody();
      Vector3 p = rb->position();
      rb->setPosition({p.x, p.y, 100});
    }
  }
};

void BM_BikeFrameWithPhysicsStep(benchmark::State& state) {
  Ride ride(true);
  for (auto _ : state) {
    ride.Drive();
    ride.engine->Step(0.02f);
  }
  state.counters["kmh"] = ride.bike->speed;
  state.counters["x"] = ride.bike->transform()->position().x;
}
BENCHMARK(BM_BikeFrameWithPhysicsStep);

void BM_BikeFrameWithoutPhysicsStep(benchmark::State& state) {
  Ride ride(true);
  for (auto _ : state) {
    ride.Drive();
    ride.engine->Step(0.0001f);
  }
}
BENCHMARK(BM_BikeFrameWithoutPhysicsStep);

void BM_RoadOnlyFrameWithPhysicsStep(benchmark::State& state) {
  Ride ride(false);
  for (auto _ : state) ride.engine->Step(0.02f);
}
BENCHMARK(BM_RoadOnlyFrameWithPhysicsStep);

}  // namespace

BENCHMARK_MAIN();
