#include "BikeRig.h"

#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace vq::test {

BikeConfigLink::Values SparrowValues(int level, int nitroLevel) {
  BikeConfigLink::Values v;
  v.found = true;
  v.attrInit = {0, 18, 145, 50, 3000, 40};
  v.attrAdd = {0, 0.8f, 3, 2, 150, 3};
  v.levels = {0, level, level, level, level, nitroLevel};
  return v;
}

void BikeRig::SetUp() {
  EngineTest::SetUp();
  Time::setFixedDeltaTime(0.02f);
  LayerMask::Define(8, "TrafficCar");
  LayerMask::Define(9, "Guard");
  race = GameObject::Create("RaceContext")->AddComponent<RaceContext>();
  race->bikeCatalogue.Use(catalogue);
  // Holds the race's state for the bike and rider to read; disabled, so it runs no race of its own.
  session = GameObject::Create("GameManager")->AddComponent<GameManager>();
  session->setEnabled(false);
  // Road tiles like the streamed road's segments (one huge box defeats the ray tests' precision).
  for (int i = 0; i < 60; ++i) {
    GameObject* tile = GameObject::Create("Road");
    tile->setTag("Road");
    auto* box = tile->AddComponent<BoxCollider>();
    box->setSize({200, 2, 400});
    tile->transform()->setPosition({0, -1, -200.0f + 400.0f * static_cast<float>(i)});
    if (!road) road = tile;
  }
}

void BikeRig::TearDown() { EngineTest::TearDown(); }

BikeControl* BikeRig::SpawnBike(bool full, BikeDesign design) {
  Prefab p;
  if (full) {
    p = content::BikePrefab(content::BikeLooks().front());
  } else {
    p = Prefab{"Bike_Test", [design](GameObject& root) { BuildBikeChassis(root, design); }};
  }
  session->mode = static_cast<SinglePlayMode>(mode);
  SetWayDire(wayDire);
  const float y = 0.05f;
  GameObject* go = Instantiate(p, {0, y, 0}, Quaternion::identity());
  bike = go->GetComponent<BikeControl>();
  bike->InitBikeId(1);
  return bike;
}

void BikeRig::Steps(int n) { Frames(n, 0.02f); }

void BikeRig::SetSpeed(float kmh) {
  Rigidbody* rb = bike->rigidbody();
  rb->setVelocity({0, 0, kmh / 1.5f});
}

}  // namespace vq::test
