// Traffic car templates: a body on the "TrafficCar" layer tagged "Traffic Car" with a rigid body and a
// box collider, forward ray spots at the front bumper, head, brake and signal lamps, four wheels that
// turn, and a despawn component. Speeds differ per model so traffic overtakes itself.
#include "content/race/RaceLook.h"
#include "content/race/RaceTemplates.h"
#include "game/race/world/DestroyByDistance.h"
#include "game/race/world/HR_TrafficCar.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"

namespace vq::content {
namespace {

Light* Lamp(GameObject& root, const std::string& name, Vector3 at, Color color, float intensity, float range) {
  auto* light = Child(root, name, at)->AddComponent<Light>();
  light->type = LightType::Point;
  light->color = color;
  light->intensity = intensity;
  light->range = range;
  return light;
}

// Positions below are measured from an origin at wheel-bottom height under the middle of the car,
// with +z forward.
void BuildCar(GameObject& root, CarKind kind, WeatherMode weather) {
  DefineRaceLayers();
  const CarShape& s = CarShapeOf(kind);
  const bool lampsOn = weather == WeatherMode::NIGHT || weather == WeatherMode::FOGGY ||
                       weather == WeatherMode::RAINY || weather == WeatherMode::SNOWY;
  root.setTag("Traffic Car");
  root.setLayer(LAYER_TRAFFIC_CAR);
  auto* body = root.AddComponent<Rigidbody>();
  body->setMass(900 + 250 * s.length);
  auto* box = root.AddComponent<BoxCollider>();
  // The box leaves 0.25 free under the car and ends at the full height. For a height of 1.45 it is
  // 1.2 tall with its centre at 0.85, so it spans 0.25 to 1.45.
  box->setSize({s.width, s.height - 0.25f, s.length});
  box->setCenter({0, 0.25f + (s.height - 0.25f) / 2, 0});

  AttachMesh(Child(root, "Body"), CarBodyMesh(kind), RaceMat::World);
  AttachMesh(Child(root, "HeadLampGlass"), CarHeadLampMesh(kind), RaceMat::Lamp, false);
  AttachMesh(Child(root, "TailLampGlass"), CarTailLampMesh(kind), RaceMat::TailLamp, false);
  // The visible beam is for night alone, although the headlights are also on in fog, rain and
  // snow.
  if (weather == WeatherMode::NIGHT)
    AttachMesh(Child(root, "HeadBeam", {0, 0, s.length / 2}), CarBeamMesh(), RaceMat::Beam, false);

  auto* car = root.AddComponent<HR_TrafficCar>();
  car->maximumSpeed = s.maximumSpeed;
  car->headlightsOn = lampsOn;
  // The ray spots lie 0.35 ahead of the box's front face, so a ray cast forward from them starts
  // outside the car's own collider.
  const float front = s.length / 2 + 0.35f;
  // One spot in the middle and one 0.2 in from each side: a car 2 wide gets x = 0, -0.8 and 0.8.
  for (float x : {0.0f, -s.width / 2 + 0.2f, s.width / 2 - 0.2f})
    car->raycastSpots.emplace_back(Child(root, "RaySpot", {x, 0.8f, front}));

  const float lampY = s.wheelRadius + 0.45f;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (s.width / 2 - 0.3f);
    // The lamps are built dark, at intensity 0, whatever the weather; the template passes the
    // weather's choice on through headlightsOn. In each of the three lists the lamp at negative x
    // comes first.
    car->headLights.emplace_back(Lamp(root, "HeadLight", {x, lampY, s.length / 2 + 0.1f}, Color::Hex(0xfff3d6), 0, 18));
    car->brakeLights.emplace_back(Lamp(root, "BrakeLight", {x, lampY, -s.length / 2 - 0.1f}, Color::Hex(0xff2a1f), 0, 6));
    car->signalLights.emplace_back(Lamp(root, "SignalLight", {side * (s.width / 2), lampY, -s.length / 2}, Color::Hex(0xffa21f), 0, 5));
  }

  // The four wheels share one mesh but have an object each, so they can turn separately. They are
  // listed front pair first, negative x before positive, and sit one radius up so that they touch
  // y = 0.
  const auto wheel = WheelMesh(s.wheelRadius);
  for (float zSide : {1.0f, -1.0f})
    for (float xSide : {-1.0f, 1.0f}) {
      GameObject* w = Child(root, "Wheel", {xSide * s.wheelTrack / 2, s.wheelRadius, zSide * s.wheelBase / 2});
      AttachMesh(w, wheel, RaceMat::World);
      car->wheelModels.emplace_back(w);
    }
  root.AddComponent<DestroyByDistance>();
}

// The kind and the weather are captured by value because the builder runs after this function has
// returned. The weather is thus fixed in the prefab, and another weather needs a new list of
// prefabs.
Prefab Car(const std::string& name, CarKind kind, WeatherMode weather) {
  return Prefab{name, [=](GameObject& root) { BuildCar(root, kind, weather); }};
}

}  // namespace

std::vector<Prefab> TrafficCarPrefabs(WeatherMode weather) {
  return {Car("Hatchback", CarKind::Hatchback, weather), Car("Sedan", CarKind::Sedan, weather),
          Car("SUV", CarKind::SUV, weather), Car("Van", CarKind::Van, weather),
          Car("Truck", CarKind::Truck, weather), Car("Bus", CarKind::Bus, weather)};
}

Prefab FinishLinePrefab() {
  return Prefab{"FinishLine", [](GameObject& root) {
                  AttachMesh(Child(root, "Gantry"), FinishLineMesh(), RaceMat::World);
                  AttachMesh(Child(root, "Banner"), FinishBannerMesh(), RaceMat::World, false);
                }};
}

}  // namespace vq::content
