/*
 * Holds one material per RaceMat value, made on first use and handed to each renderer that asks
 * for that kind. Because renderers share the objects, ApplyLampLook recolours lamps and windows
 * already in the scene as well as later ones. AttachMesh is the way a mesh is paired with one of
 * these materials.
 */
#include "content/race/RaceLook.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace vq::content {
namespace {

// The enum value is the array index, so a new RaceMat needs a larger array and its own case;
// without the case the slot stays null.
std::shared_ptr<Material>& Shared(RaceMat kind) {
  static std::shared_ptr<Material> mats[9];
  auto& m = mats[static_cast<int>(kind)];
  if (!m) {
    switch (kind) {
      case RaceMat::World: m = std::make_shared<Material>("RaceWorld"); break;
      case RaceMat::Lamp:
        m = std::make_shared<Material>("RaceLamp", Color::Hex(0xfff2c4));
        m->unlit = true;
        break;
      case RaceMat::TailLamp:
        m = std::make_shared<Material>("RaceTailLamp", Color::Hex(0xd3261e));
        m->unlit = true;
        break;
      case RaceMat::Beam:
        m = std::make_shared<Material>("RaceBeam", Color(1, 1, 1, 1));
        m->unlit = true;
        m->transparent = true;
        break;
      case RaceMat::Water:
        m = std::make_shared<Material>("RaceWater", Color::Hex(0x2c7fb8));
        break;
      case RaceMat::Window: m = std::make_shared<Material>("RaceWindows", Color::Hex(0x6f8faa)); break;
      case RaceMat::Cloud: m = std::make_shared<Material>("RaceSkyClouds"); break;
      case RaceMat::Rain:
        m = std::make_shared<Material>("RaceRain");
        m->unlit = true;
        m->transparent = true;
        break;
      case RaceMat::WetRoad:
        m = std::make_shared<Material>("RaceWetRoad");
        m->gloss = 0.85f;
        break;
    }
  }
  return m;
}

}  // namespace

void ApplyLampLook(WeatherMode weather) {
  const bool night = weather == WeatherMode::NIGHT;
  // Dim weather affects lamp glass and windows; tail lamps brighten only at night.
  const bool dim = weather == WeatherMode::FOGGY || weather == WeatherMode::RAINY || weather == WeatherMode::SNOWY;
  // By day the lamp glass is pale grey; at night, and lit in bad weather, it glows.
  Shared(RaceMat::Lamp)->color = night ? Color::Hex(0xfff0b8) : dim ? Color::Hex(0xf4ead0) : Color::Hex(0xc9ccd0);
  Shared(RaceMat::TailLamp)->color = night ? Color::Hex(0xff2a1f) : Color::Hex(0xb3231b);
  // Windows: lit glass by day, warm light from inside at night (dimmer where dusk or cloud dims the day).
  Material& windows = *Shared(RaceMat::Window);
  // Set on each call, not just at night, so a day race after a night one gets lit glass back.
  windows.unlit = night || dim;
  windows.color = night ? Color::Hex(0xf7cf7e) : dim ? Color::Hex(0xa89a72) : Color::Hex(0x6f8faa);
}

// The position is set after parenting, so it is relative to root.
GameObject* Child(GameObject& root, const std::string& name, Vector3 local) {
  GameObject* go = GameObject::Create(name, root.transform());
  go->transform()->setLocalPosition(local);
  return go;
}

void AttachMesh(GameObject* go, std::shared_ptr<Mesh> mesh, RaceMat material, bool castShadows) {
  MeshRenderer* r = AddMeshRenderer(go, std::move(mesh), Shared(material));
  r->castShadows = castShadows;
}

}  // namespace vq::content
