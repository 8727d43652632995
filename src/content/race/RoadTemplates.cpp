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

void BuildSegment(GameObject& root, int number, SegmentKind kind, bool night, const NextFn& next, bool scoreGate) {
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

/// night: the segment's street lamps throw light.
Prefab Segment(const std::string& scenery, int number, SegmentKind kind, bool night, NextFn next = {},
               bool scoreGate = false) {
  return Prefab{scenery + "_" + std::to_string(number),
                [=](GameObject& root) { BuildSegment(root, number, kind, night, next, scoreGate); }};
}

Prefab MountainCutOut(bool night) { return Segment("Mountain", 5, SegmentKind::MountainCutOut, night); }
Prefab MountainCut(bool night) {
  // Most cuttings end after one stretch; some run on.
  return Segment("Mountain", 4, SegmentKind::MountainCut, night,
                 [night] {
                   return std::vector<Prefab>{MountainCut(night), MountainCutOut(night), MountainCutOut(night)};
                 },
                 true);
}
Prefab MountainCutIn(bool night) {
  return Segment("Mountain", 3, SegmentKind::MountainCutIn, night,
                 [night] { return std::vector<Prefab>{MountainCut(night)}; });
}

Prefab SeashoreLanding(bool night) { return Segment("Seashore", 4, SegmentKind::SeashoreLanding, night); }
Prefab SeashoreBridge(bool night) {
  return Segment("Seashore", 3, SegmentKind::SeashoreBridge, night,
                 [night] {
                   return std::vector<Prefab>{SeashoreBridge(night), SeashoreLanding(night), SeashoreLanding(night)};
                 },
                 true);
}
Prefab SeashoreApproach(bool night) {
  return Segment("Seashore", 2, SegmentKind::SeashoreApproach, night,
                 [night] { return std::vector<Prefab>{SeashoreBridge(night)}; });
}

}  // namespace

std::vector<Prefab> ForestRoads(WeatherMode weather) {
  const bool night = weather == WeatherMode::NIGHT;
  return {Segment("Forest", 1, SegmentKind::ForestMixed, night), Segment("Forest", 2, SegmentKind::ForestDense, night),
          Segment("Forest", 3, SegmentKind::ForestMeadow, night)};
}

std::vector<Prefab> DesertRoads(WeatherMode weather) {
  const bool night = weather == WeatherMode::NIGHT;
  return {Segment("Desert", 1, SegmentKind::DesertDunes, night), Segment("Desert", 2, SegmentKind::DesertMesas, night),
          Segment("Desert", 3, SegmentKind::DesertOasis, night)};
}

std::vector<Prefab> MountainRoads(WeatherMode weather) {
  const bool night = weather == WeatherMode::NIGHT;
  return {Segment("Mountain", 1, SegmentKind::MountainRocks, night),
          Segment("Mountain", 2, SegmentKind::MountainPines, night), MountainCutIn(night)};
}

std::vector<Prefab> SeashoreRoads(WeatherMode weather) {
  const bool night = weather == WeatherMode::NIGHT;
  return {Segment("Seashore", 1, SegmentKind::SeashoreBeach, night), SeashoreApproach(night)};
}

}  // namespace vq::content
