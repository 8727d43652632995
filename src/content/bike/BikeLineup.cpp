// A showroom row of every catalogue bike with its rider, seen from the side, to look the models over.
#include <cstdlib>

#include "content/bike/BikeInput.h"
#include "content/bike/BikeTemplates.h"
#include "game/race/bike/BikeAnimation.h"
#include "game/race/bike/BikeControl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace vq::content {
namespace {

void BuildLineup(Scene&) {
  RenderSettings::current().Reset();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->setRotation(Quaternion::Euler(40, -60, 0));
  auto* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  l->intensity = 1.1f;
  l->shadows = LightShadows::Soft;

  GameObject* floor = GameObject::Create("Floor");
  MeshBuilder mb;
  mb.AddPlane(80, 40, Color::Hex(0x60646c));
  AddMeshRenderer(floor, mb.Build("Floor"), std::make_shared<Material>("Floor"));

  const auto& looks = BikeLooks();
  for (size_t i = 0; i < looks.size(); ++i) {
    const float x = (static_cast<float>(i) - 3.0f) * 6.5f;
    // Facing the camera's left, as bikes stand in a showroom row.
    GameObject* bike = Instantiate(BikePrefab(looks[i]), {x, 0, 0}, Quaternion::Euler(0, -90, 0));
    auto* control = bike->GetComponent<BikeControl>();
    GameObject* rider = Instantiate(RacerPrefab(), control->sceneRefs.body->transform());
    rider->transform()->setLocalPosition(control->sceneRefs.racerPos->localPosition());
    if (auto* anim = rider->GetComponent<BikeAnimation>()) anim->InitWithBike(control);
    control->sceneRefs.racer = rider;
    // On show only: nothing drives.
    control->setEnabled(false);
    if (Rigidbody* rb = bike->GetComponent<Rigidbody>()) rb->setIsKinematic(true);
  }

  GameObject* cam = GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  // BIKE_LINEUP_FOCUS picks one bike (1..7) for a close look; otherwise the whole row.
  const char* focus = std::getenv("BIKE_LINEUP_FOCUS");
  const int f = focus ? std::atoi(focus) : 0;
  if (f >= 1 && f <= static_cast<int>(looks.size())) {
    cam->transform()->setPosition({(static_cast<float>(f - 1) - 3.0f) * 6.5f + 1.0f, 3.2f, -11});
    cam->transform()->setRotation(Quaternion::Euler(8, 0, 0));
  } else {
    cam->transform()->setPosition({0, 6, -30});
    cam->transform()->setRotation(Quaternion::Euler(9, 0, 0));
  }
  cam->AddComponent<Camera>()->fieldOfView = 45;
}

}  // namespace

void RegisterBikeScenes(Engine& engine) { engine.RegisterScene("BikeLineup", BuildLineup); }

}  // namespace vq::content
