/*
 * Builds the home scene's 3D set entirely in code and hands back the few objects that other code
 * drives. BuildShowroom sets the global look first, then the static geometry, then the lights, and
 * last the spawn point and the orbit camera that aims at it. The room pieces and lights are not
 * returned, so later code can reach them only through the scene. Several numbers depend on each
 * other across the functions: the platform's height sets the spawn point's, and the wall distance
 * bounds the camera's orbit.
 */
#include "content/home/HomeShowroom.h"

#include "game/garage/MouseOrbit.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace vq::content {
namespace {

// Emission belongs to the material, and each call makes a material of its own. That is why a
// glowing piece needs a separate builder and call: one put in the same mesh as the walls would
// make the walls glow as well.
void Solid(const std::string& name, const MeshBuilder& mb, Color emission = Color::black()) {
  GameObject* go = GameObject::Create(name);
  auto mat = std::make_shared<Material>(name);
  mat->emissionColor = emission;
  AddMeshRenderer(go, mb.Build(name), mat);
}

void StudioLook() {
  RenderSettings& rs = RenderSettings::current();
  // The settings object is shared, so it is reset before anything is assigned; a reset further
  // down would drop the values set here.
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
  // The inner disc rises from 0.02 by 0.3, so its top is at 0.32, the height BuildShowroom gives
  // the spawn point. Change both together, or the bike floats or sinks.
  stage.AddCylinder({0, 0.02f, 0}, 5.2f, 0.3f, 64, Color::Hex(0x1a202b));
  Solid("Platform", stage);
  MeshBuilder rim;
  rim.AddCylinder({0, 0.06f, 0}, 5.32f, 0.06f, 64, Color::Hex(0xf59e0b));
  Solid("PlatformRim", rim, Color::Hex(0x7a4a06));
  // Two walls meeting behind the bike, with light strips along them.
  MeshBuilder walls;
  // The wall is 0.4 thick around z = -18, so its inner face lies at -17.8; at 16 high around y = 8
  // it stands exactly on the floor.
  walls.AddBoxCentered({0, 8, -18}, {60, 16, 0.4f}, Color::Hex(0x1f2633));
  walls.AddBoxCentered({-18, 8, 0}, {0.4f, 16, 60}, Color::Hex(0x1b212d));
  Solid("Walls", walls);
  MeshBuilder strips;
  for (float y : {2.0f, 10.0f}) {
    // Centred at -17.75 and 0.1 deep, a strip spans -17.8 to -17.7, its back touching the wall's
    // face and the rest standing out from it.
    strips.AddBoxCentered({0, y, -17.75f}, {60, 0.16f, 0.1f}, Color::Hex(0x93c5fd));
    strips.AddBoxCentered({-17.75f, y, 0}, {0.1f, 0.16f, 60}, Color::Hex(0x93c5fd));
  }
  // Upright light panels on the walls.
  for (int i = -2; i <= 2; ++i) {
    // The panels stand at -14, -7, 0, 7 and 14 and reach from y = 3 to 9, between the strips at 2
    // and 10.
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
    // Target minus position gives the direction to look in, so a spot can be moved without working
    // out new angles; it keeps facing a point 0.6 above the centre.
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

  // The camera circles a point above the spot, starting from the bike's front right.
  GameObject* aim = GameObject::Create("OrbitTarget", spot->transform());
  // As a child of the spawn point the aim follows it when it moves. Its world height here is 0.32
  // + 1.1 = 1.42.
  aim->transform()->setLocalPosition({0, 1.1f, 0});
  GameObject* cam = GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  cam->transform()->setRotation(Quaternion::Euler(11, 215, 0));
  s.camera = cam->AddComponent<Camera>();
  s.camera->fieldOfView = 40;
  s.camera->nearClipPlane = 0.2f;
  s.camera->farClipPlane = 150;
  cam->AddComponent<AudioListener>();
  cam->AddComponent<ColorGrading>()->saturation = 1.15f;
  s.cameraController = cam->AddComponent<MouseOrbit>();
  s.cameraController->target = aim->transform();
  // At 10.5 from the aim the camera stays inside the walls, whose faces are 17.8 from the centre.
  // Its starting pitch of 11 lies within the limits of 2 and 40 set below.
  s.cameraController->distance = 10.5f;
  s.cameraController->yMinLimit = 2;
  s.cameraController->yMaxLimit = 40;
  return s;
}

}  // namespace vq::content
