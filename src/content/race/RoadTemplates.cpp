// Road segment templates. Every template is 100 m (240 units) of eight-lane road whose ground box,
// tagged "Road", reaches forward from the origin; guard rails on the "Guard" layer; scenery props and
// street lamps (lit at night) in its mesh. Names end in "_" and the template number (the pool key).
#include <functional>

#include "content/race/GroundCover.h"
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

void BuildSegment(GameObject& root, int number, SegmentKind kind, WeatherMode weather, const NextFn& next,
                  bool scoreGate) {
  const bool night = weather == WeatherMode::NIGHT;
  const GroundCover cover = GroundCoverOf(weather);
  DefineRaceLayers();
  root.setTag("Road");
  auto* seg = root.AddComponent<RoadSegment>();
  seg->prefabIdx = number;
  if (next) seg->nextSegments = next();
  auto* ground = root.AddComponent<BoxCollider>();
  ground->setSize({2 * (kRailX + 1.0f), 1.0f, kSegmentLength});
  ground->setCenter({0, -0.5f, kSegmentLength / 2});
  seg->groundCollider = ground;

  AttachMesh(Child(root, "Scenery"), SegmentMesh(kind, cover), RaceMat::World);
  AttachMesh(Child(root, "LampHeads"), SegmentLampMesh(kind), RaceMat::Lamp, false);
  if (auto road = SegmentWetRoadMesh(kind, cover)) AttachMesh(Child(root, "WetRoad"), road, RaceMat::WetRoad, false);
  if (auto windows = SegmentWindowMesh(kind)) AttachMesh(Child(root, "Windows"), windows, RaceMat::Window, false);

  for (float side : {-1.0f, 1.0f}) {
    GameObject* rail = Child(root, side < 0 ? "GuardLeft" : "GuardRight");
    rail->setLayer(LAYER_GUARD);
    auto* box = rail->AddComponent<BoxCollider>();
    // Taller than the beam it stands for, so the rider's side rays (cast from the seat) meet it and spark.
    box->setSize({0.3f, 2.6f, kSegmentLength});
    box->setCenter({side * kRailX, 1.3f, kSegmentLength / 2});
  }

  if (night) {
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

/// The race's weather: street lamps throw light at night, rain and snow lie on the ground.
Prefab Segment(const std::string& scenery, int number, SegmentKind kind, WeatherMode weather, NextFn next = {},
               bool scoreGate = false) {
  return Prefab{scenery + "_" + std::to_string(number),
                [=](GameObject& root) { BuildSegment(root, number, kind, weather, next, scoreGate); }};
}

Prefab MountainCutOut(WeatherMode weather) { return Segment("Mountain", 5, SegmentKind::MountainCutOut, weather); }
Prefab MountainCut(WeatherMode weather) {
  // Most cuttings end after one stretch; some run on.
  return Segment("Mountain", 4, SegmentKind::MountainCut, weather,
                 [weather] {
                   return std::vector<Prefab>{MountainCut(weather), MountainCutOut(weather), MountainCutOut(weather)};
                 },
                 true);
}
Prefab MountainCutIn(WeatherMode weather) {
  return Segment("Mountain", 3, SegmentKind::MountainCutIn, weather,
                 [weather] { return std::vector<Prefab>{MountainCut(weather)}; });
}

Prefab SeashoreLanding(WeatherMode weather) { return Segment("Seashore", 4, SegmentKind::SeashoreLanding, weather); }
Prefab SeashoreBridge(WeatherMode weather) {
  return Segment("Seashore", 3, SegmentKind::SeashoreBridge, weather,
                 [weather] {
                   return std::vector<Prefab>{SeashoreBridge(weather), SeashoreLanding(weather), SeashoreLanding(weather)};
                 },
                 true);
}
Prefab SeashoreApproach(WeatherMode weather) {
  return Segment("Seashore", 2, SegmentKind::SeashoreApproach, weather,
                 [weather] { return std::vector<Prefab>{SeashoreBridge(weather)}; });
}

}  // namespace

std::vector<Prefab> ForestRoads(WeatherMode weather) {
  return {Segment("Forest", 1, SegmentKind::ForestMixed, weather), Segment("Forest", 2, SegmentKind::ForestDense, weather),
          Segment("Forest", 3, SegmentKind::ForestMeadow, weather)};
}

std::vector<Prefab> DesertRoads(WeatherMode weather) {
  return {Segment("Desert", 1, SegmentKind::DesertDunes, weather), Segment("Desert", 2, SegmentKind::DesertMesas, weather),
          Segment("Desert", 3, SegmentKind::DesertOasis, weather)};
}

std::vector<Prefab> MountainRoads(WeatherMode weather) {
  return {Segment("Mountain", 1, SegmentKind::MountainRocks, weather),
          Segment("Mountain", 2, SegmentKind::MountainPines, weather), MountainCutIn(weather)};
}

std::vector<Prefab> CityRoads(WeatherMode weather) {
  return {Segment("City", 1, SegmentKind::CityBlocks, weather), Segment("City", 2, SegmentKind::CityTowers, weather),
          Segment("City", 3, SegmentKind::CityPark, weather),
          Segment("City", 4, SegmentKind::CityOverpass, weather, {}, true)};
}

std::vector<Prefab> SeashoreRoads(WeatherMode weather) {
  return {Segment("Seashore", 1, SegmentKind::SeashoreBeach, weather), SeashoreApproach(weather)};
}

}  // namespace vq::content
