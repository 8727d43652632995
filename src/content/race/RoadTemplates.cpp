// Road segment templates. Every template is 100 m (240 units) of eight-lane road whose ground box,
// tagged "Road", reaches forward from the origin; guard rails on the "Guard" layer; scenery props and
// street lamps (lit at night) in its mesh. Names end in "_" and the template number (the pool key).
#include <functional>

#include "content/race/RaceLook.h"
#include "content/race/RaceTemplates.h"
#include "game/race/world/RoadSegment.h"
#include "game/race/world/ScoreTrigger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"

namespace vq::content {

void DefineRaceLayers() {
  LayerMask::Define(LAYER_TRAFFIC_CAR, "TrafficCar");
  LayerMask::Define(LAYER_GUARD, "Guard");
}

namespace {

using NextFn = std::function<std::vector<Prefab>()>;

void BuildSegment(GameObject& root, int number, SegmentKind kind, const NextFn& next, bool scoreGate) {
  DefineRaceLayers();
  root.setTag("Road");
  auto* seg = root.AddComponent<RoadSegment>();
  seg->prefabIdx = number;
  if (next) seg->nextSegments = next();
  auto* ground = root.AddComponent<BoxCollider>();
  ground->setSize({2 * (kRailX + 1.0f), 1.0f, kSegmentLength});
  ground->setCenter({0, -0.5f, kSegmentLength / 2});
  seg->groundCollider = ground;

  AttachMesh(Child(root, "Scenery"), SegmentMesh(kind), RaceMat::World);
  AttachMesh(Child(root, "LampHeads"), SegmentLampMesh(kind), RaceMat::Lamp, false);
  if (auto road = SegmentWetRoadMesh(kind)) AttachMesh(Child(root, "WetRoad"), road, RaceMat::WetRoad, false);
  if (auto windows = SegmentWindowMesh(kind)) AttachMesh(Child(root, "Windows"), windows, RaceMat::Window, false);

  for (float side : {-1.0f, 1.0f}) {
    GameObject* rail = Child(root, side < 0 ? "GuardLeft" : "GuardRight");
    rail->setLayer(LAYER_GUARD);
    auto* box = rail->AddComponent<BoxCollider>();
    // Taller than the beam it stands for, so the rider's side rays (cast from the seat) meet it and spark.
    box->setSize({0.3f, 2.6f, kSegmentLength});
    box->setCenter({side * kRailX, 1.3f, kSegmentLength / 2});
  }

  if (RaceLookNow().night()) {
    // Two of the four lamps, one each side, throw real light; the glow of all four is in their material.
    for (int i : {0, 3}) {
      GameObject* lampObj = Child(root, "StreetLight", SegmentLampPosition(kind, i));
      auto* light = lampObj->AddComponent<Light>();
      light->type = LightType::Point;
      light->color = Color::Hex(0xffd38a);
      light->intensity = 1.6f;
      light->range = 28;
    }
  }

  if (scoreGate) {
    // Passing through fast scores once per pass of the segment.
    GameObject* gate = Child(root, "ScoreGate", {0, 1.5f, kSegmentLength / 2});
    auto* box = gate->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({2 * kRoadHalfWidth, 3, 2});
    gate->AddComponent<ScoreTrigger>();
  }
}

Prefab Segment(const std::string& scenery, int number, SegmentKind kind, NextFn next = {}, bool scoreGate = false) {
  return Prefab{scenery + "_" + std::to_string(number),
                [=](GameObject& root) { BuildSegment(root, number, kind, next, scoreGate); }};
}

Prefab MountainCutOut() { return Segment("Mountain", 5, SegmentKind::MountainCutOut); }
Prefab MountainCut() {
  // Most cuttings end after one stretch; some run on.
  return Segment("Mountain", 4, SegmentKind::MountainCut,
                 [] { return std::vector<Prefab>{MountainCut(), MountainCutOut(), MountainCutOut()}; }, true);
}
Prefab MountainCutIn() {
  return Segment("Mountain", 3, SegmentKind::MountainCutIn, [] { return std::vector<Prefab>{MountainCut()}; });
}

Prefab SeashoreLanding() { return Segment("Seashore", 4, SegmentKind::SeashoreLanding); }
Prefab SeashoreBridge() {
  return Segment("Seashore", 3, SegmentKind::SeashoreBridge,
                 [] { return std::vector<Prefab>{SeashoreBridge(), SeashoreLanding(), SeashoreLanding()}; }, true);
}
Prefab SeashoreApproach() {
  return Segment("Seashore", 2, SegmentKind::SeashoreApproach, [] { return std::vector<Prefab>{SeashoreBridge()}; });
}

}  // namespace

std::vector<Prefab> ForestRoads() {
  return {Segment("Forest", 1, SegmentKind::ForestMixed), Segment("Forest", 2, SegmentKind::ForestDense),
          Segment("Forest", 3, SegmentKind::ForestMeadow)};
}

std::vector<Prefab> DesertRoads() {
  return {Segment("Desert", 1, SegmentKind::DesertDunes), Segment("Desert", 2, SegmentKind::DesertMesas),
          Segment("Desert", 3, SegmentKind::DesertOasis)};
}

std::vector<Prefab> MountainRoads() {
  return {Segment("Mountain", 1, SegmentKind::MountainRocks), Segment("Mountain", 2, SegmentKind::MountainPines),
          MountainCutIn()};
}

std::vector<Prefab> CityRoads() {
  return {Segment("City", 1, SegmentKind::CityBlocks), Segment("City", 2, SegmentKind::CityTowers),
          Segment("City", 3, SegmentKind::CityPark), Segment("City", 4, SegmentKind::CityOverpass, {}, true)};
}

std::vector<Prefab> SeashoreRoads() {
  return {Segment("Seashore", 1, SegmentKind::SeashoreBeach), SeashoreApproach()};
}

}  // namespace vq::content
