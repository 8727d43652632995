#include "content/home/HomeShowroom.h"

#include "game/config/RacingGameConfig.h"
#include "game/frontend/ShowroomCamera.h"
#include "game/race/bike/BikeControl.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Log.h"

namespace vq::content {
namespace {

void Solid(const std::string& name, const MeshBuilder& mb, Color emission = Color::black()) {
  GameObject* go = GameObject::Create(name);
  auto mat = std::make_shared<Material>(name);
  mat->emissionColor = emission;
  AddMeshRenderer(go, mb.Build(name), mat);
}

void StudioLook() {
  RenderSettings& rs = RenderSettings::current();
  rs.Reset();
  auto sky = std::make_shared<SkyMaterial>();
  sky->name = "Showroom";
  sky->topColor = Color::Hex(0x05070c);
  sky->horizonColor = Color::Hex(0x1a2233);
  sky->groundColor = Color::Hex(0x0b0e14);
  sky->sunGlow = 0;
  sky->sunSize = 0;
  rs.skybox = sky;
  rs.ambientSkyColor = Color::Hex(0x5a6780);
  rs.ambientGroundColor = Color::Hex(0x1c1f26);
  rs.ambientIntensity = 0.8f;
  rs.fog = false;
}

void Room() {
  MeshBuilder floor;
  floor.AddPlane(80, 80, Color::Hex(0x161b24));
  Solid("Floor", floor);
  MeshBuilder stage;
  stage.AddCylinder({0, 0, 0}, 5.5f, 0.12f, 64, Color::Hex(0x3b2a12));
  stage.AddCylinder({0, 0.02f, 0}, 5.2f, 0.3f, 64, Color::Hex(0x1a202b));
  Solid("Platform", stage);
  MeshBuilder rim;
  rim.AddCylinder({0, 0.06f, 0}, 5.32f, 0.06f, 64, Color::Hex(0xf59e0b));
  Solid("PlatformRim", rim, Color::Hex(0x7a4a06));
  // Two walls meeting behind the bike, with light strips along them.
  MeshBuilder walls;
  walls.AddBoxCentered({0, 8, -18}, {60, 16, 0.4f}, Color::Hex(0x1f2633));
  walls.AddBoxCentered({-18, 8, 0}, {0.4f, 16, 60}, Color::Hex(0x1b212d));
  Solid("Walls", walls);
  MeshBuilder strips;
  for (float y : {2.0f, 10.0f}) {
    strips.AddBoxCentered({0, y, -17.75f}, {60, 0.16f, 0.1f}, Color::Hex(0x93c5fd));
    strips.AddBoxCentered({-17.75f, y, 0}, {0.1f, 0.16f, 60}, Color::Hex(0x93c5fd));
  }
  // Upright light panels on the walls.
  for (int i = -2; i <= 2; ++i) {
    strips.AddBoxCentered({static_cast<float>(i) * 7.0f, 6, -17.75f}, {0.25f, 6, 0.1f}, Color::Hex(0x93c5fd));
    strips.AddBoxCentered({-17.75f, 6, static_cast<float>(i) * 7.0f}, {0.1f, 6, 0.25f}, Color::Hex(0x93c5fd));
  }
  Solid("LightStrips", strips, Color::Hex(0x60a5fa));
}

void Lights() {
  GameObject* key = GameObject::Create("KeyLight");
  key->transform()->setRotation(Quaternion::Euler(50, 200, 0));
  auto* sun = key->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->intensity = 0.9f;
  sun->shadows = LightShadows::Soft;
  auto spot = [](const char* name, Vector3 at, Color c, float intensity) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setPosition(at);
    go->transform()->setRotation(Quaternion::LookRotation(Vector3{0, 0.6f, 0} - at));
    auto* l = go->AddComponent<Light>();
    l->type = LightType::Spot;
    l->spotAngle = 50;
    l->range = 34;
    l->color = c;
    l->intensity = intensity;
  };
  spot("SpotFront", {8, 12, 9}, Color::Hex(0xfff1d6), 1.4f);
  spot("SpotRimWarm", {-9, 8, 5}, Color::Hex(0xffa94d), 1.3f);
  spot("SpotRimCool", {5, 8, -10}, Color::Hex(0x7cb8ff), 1.2f);
}

}  // namespace

Showroom BuildShowroom() {
  StudioLook();
  Room();
  Lights();
  Showroom s;
  GameObject* spot = GameObject::Create("BikeSpawnPoint");
  spot->transform()->setPosition({0, 0.32f, 0});
  spot->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  s.spawnPoint = spot->transform();

  GameObject* cam = GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  s.camera = cam->AddComponent<Camera>();
  s.camera->fieldOfView = 40;
  s.camera->nearClipPlane = 0.2f;
  s.camera->farClipPlane = 150;
  cam->AddComponent<AudioListener>();
  cam->AddComponent<ColorGrading>()->saturation = 1.15f;
  s.cameraController = cam->AddComponent<ShowroomCamera>();
  s.cameraController->target = s.spawnPoint;
  return s;
}

GameObject* ShowDisplayBike(Transform* spawnPoint, int bikeId) {
  for (GameObject* old : GameObject::FindGameObjectsWithTag("Player")) Destroy(old);
  RacingGameConfig* cfg = RacingGameConfig::instance;
  if (!cfg || !spawnPoint) return nullptr;
  if (!cfg->GetBikeConfig(bikeId)) bikeId = RacingGameConfig::DEFAULT_BIKE_ID;
  const Prefab* prefab = cfg->GetBikePrefabById(bikeId);
  if (!prefab) {
    Log::warn("Home: no model for bike {}", bikeId);
    return nullptr;
  }
  GameObject* bike = Instantiate(*prefab, spawnPoint->position(), spawnPoint->rotation());
  if (auto* control = bike->GetComponent<BikeControl>()) {
    control->InitBikeId(bikeId);
    control->setEnabled(false);
    if (GameObject* hands = control->sceneRefs.hands.get()) hands->SetActive(false);
  }
  // On show: nothing falls, drives or sounds.
  if (auto* rb = bike->GetComponent<Rigidbody>()) rb->setIsKinematic(true);
  for (AudioSource* a : bike->GetComponentsInChildren<AudioSource>(true)) a->setEnabled(false);
  return bike;
}

}  // namespace vq::content
