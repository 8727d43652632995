#include "content/race/RaceLook.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace vq::content {
namespace {

std::shared_ptr<Material>& Shared(RaceMat kind) {
  static std::shared_ptr<Material> mats[7];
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
      case RaceMat::RainCloud:
      case RaceMat::SnowCloud:
        m = std::make_shared<Material>("RaceClouds", kind == RaceMat::RainCloud ? Color(0.3f, 0.32f, 0.37f, 0.78f)
                                                                                : Color(0.78f, 0.8f, 0.85f, 0.7f));
        m->unlit = true;
        m->transparent = true;
        m->doubleSided = true;
        break;
    }
  }
  return m;
}

}  // namespace

void ApplyLampLook(WeatherMode weather) {
  const bool night = weather == WeatherMode::NIGHT;
  const bool dim = weather == WeatherMode::FOGGY || weather == WeatherMode::RAINY || weather == WeatherMode::SNOWY;
  // By day the lamp glass is pale grey; at night, and lit in bad weather, it glows.
  Shared(RaceMat::Lamp)->color = night ? Color::Hex(0xfff0b8) : dim ? Color::Hex(0xf4ead0) : Color::Hex(0xc9ccd0);
  Shared(RaceMat::TailLamp)->color = night ? Color::Hex(0xff2a1f) : Color::Hex(0xb3231b);
}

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
