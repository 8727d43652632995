#include "content/race/SkyDressing.h"

#include "content/race/RaceDressing.h"
#include "content/race/RaceLook.h"
#include "content/race/SegmentParts.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkyMaterial.h"

namespace vq::content {
namespace {

/// One cloud: a few flattened faceted puffs around its centre, the middle one the biggest.
void AddCloud(MeshBuilder& b, PropRng& r, Vector3 at, float size, Color c) {
  const int puffs = 3 + static_cast<int>(r.next() * 3);
  for (int i = 0; i < puffs; ++i) {
    const float t = puffs > 1 ? static_cast<float>(i) / static_cast<float>(puffs - 1) - 0.5f : 0;
    const float s = size * (1.0f - 0.9f * t * t) * r.range(0.75f, 1.0f);
    MeshBuilder puff;
    puff.AddSphere({0, 0, 0}, 1, 4, 7, r.tint(c, 0.04f));
    const Vector3 p = at + Vector3{t * size * 2.4f, r.range(0.0f, 0.3f) * size, r.range(-0.4f, 0.4f) * size};
    b.AddBuilder(puff, MeshBuilder::TRS(p, Quaternion::Euler(r.range(-8, 8), r.range(0, 50), 0), {s, s * 0.62f, s * 0.8f}));
  }
}

std::shared_ptr<Mesh> CloudMesh() {
  static std::shared_ptr<Mesh> m;
  if (!m) {
    MeshBuilder b;
    PropRng r(37);
    const int count = 7;
    for (int i = 0; i < count; ++i) {
      // Spread across the view ahead, far enough to stay put like the sky, inside the far clip.
      const float x = (static_cast<float>(i) / static_cast<float>(count - 1) - 0.5f) * 1600 + r.range(-60, 60);
      AddCloud(b, r, {x, r.range(95, 165), r.range(850, 1200)}, r.range(30, 48), Color::white());
    }
    m = b.Build("SkyClouds");
  }
  return m;
}

}  // namespace

bool IsOvercast(WeatherMode weather) { return weather == WeatherMode::RAINY || weather == WeatherMode::SNOWY; }

std::shared_ptr<SkyMaterial> OvercastSky(PlaySceneType scenery, bool snow) {
  auto s = std::make_shared<SkyMaterial>();
  s->name = snow ? "SkySnow" : "SkyRain";
  s->topColor = snow ? Color::Hex(0x9ea7b2) : Color::Hex(0x5d6570);
  s->horizonColor = snow ? Color::Hex(0xd5dae0) : Color::Hex(0xa3aab2);
  // The land fades into the haze: below the horizon the sky is the horizon's grey a shade darker.
  const Color ground = scenery == PlaySceneType::Seashore ? Color::Hex(0x5f7a8e) : s->horizonColor * 0.9f;
  s->groundColor = ground;
  s->gradientExponent = 0.8f;
  s->sunDirection = {0, -1, 0};  // under the ground: no disc
  s->sunGlow = 0;
  s->sunColor = s->horizonColor;
  return s;
}

Color OvercastAmbient(bool snow) { return snow ? Color(0.66f, 0.69f, 0.74f) : Color(0.5f, 0.53f, 0.58f); }

GameObject* MakeSkyClouds(WeatherMode weather) {
  if (weather != WeatherMode::NOON && weather != WeatherMode::SUNSET) return nullptr;
  GameObject* go = GameObject::Create("SkyClouds");
  go->AddComponent<FollowPlayer>()->offset = {0, 0, 0};
  AttachMesh(go, CloudMesh(), RaceMat::Cloud, false);
  return go;
}

}  // namespace vq::content
