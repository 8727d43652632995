// A stretch of lit, fogged highway under a procedural sky with a few cars, crates, lamps, trees and a
// smoking exhaust: shows the renderer on its own, before the game's scenes exist.
#include <cmath>

#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

namespace vq::content {
namespace {

// Half the asphalt's width. Kerbs, edge lines, ground strips and lamps are placed from it and
// follow a change, but the dashed lines, cars, crates and trees use plain numbers and have to be
// moved by hand.
constexpr float kRoadHalfWidth = 7.5f;
// Equals the 14 ground strips of 50 laid in GroundMesh; change both together, or road and fields
// end at different distances.
constexpr float kRoadLength = 700.0f;

/// Drifts the camera slowly down the road and sways it, so a running demo shows motion and shadows.
class DemoCameraDrift : public Component {
 public:
  void Update() override {
    const float t = Time::time();
    // Sways x within 1.5 of the centre and runs z from -10 to just under 50, then jumps back: 60
    // units at 6 a second take ten seconds. Only the position is written, so the tilt given in
    // BuildLook stays.
    transform()->setPosition({std::sin(t * 0.4f) * 1.5f, 3.2f, -10.0f + std::fmod(t * 6.0f, 60.0f)});
  }
};

/// Turns its object about y.
class Spin : public Component {
 public:
  float degreesPerSecond = 45;
  void Update() override { transform()->Rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
};

std::shared_ptr<Mesh> RoadMesh() {
  MeshBuilder b;
  const Color asphalt = Color::Hex(0x4a4d52), line = Color::Hex(0xf2f2e8), kerb = Color::Hex(0xc9c2b0);
  b.AddBox({-kRoadHalfWidth, -0.2f, 0}, {kRoadHalfWidth, 0, kRoadLength}, asphalt);
  // Markings reach up to 0.02, just above the asphalt's 0, so the two surfaces don't share a plane
  // and flicker.
  for (float x : {-kRoadHalfWidth + 0.35f, kRoadHalfWidth - 0.35f})
    b.AddBox({x - 0.12f, 0, 0}, {x + 0.12f, 0.02f, kRoadLength}, line);
  // Three dashed rows cut the 15-wide road into four lanes of 3.75. Each dash is 5 long and a new
  // one starts every 12, leaving gaps of 7.
  for (float x : {-3.75f, 0.0f, 3.75f})
    for (float z = 2; z < kRoadLength; z += 12) b.AddBox({x - 0.1f, 0, z}, {x + 0.1f, 0.02f, z + 5}, line);
  for (float s : {-1.0f, 1.0f}) {
    // On the left the outer edge is the smaller number (-8.1 against -7.5), so min and max below
    // restore the low-to-high order of the corners.
    const float x0 = s * kRoadHalfWidth, x1 = s * (kRoadHalfWidth + 0.6f);
    b.AddBox({std::min(x0, x1), -0.2f, 0}, {std::max(x0, x1), 0.18f, kRoadLength}, kerb);
  }
  return b.Build("DemoRoad");
}

std::shared_ptr<Mesh> GroundMesh() {
  MeshBuilder b;
  // Strips of slightly different greens give the flat fields some texture.
  for (int i = 0; i < 14; ++i) {
    const float z0 = static_cast<float>(i) * 50.0f;
    const Color c = i % 2 ? Color::Hex(0x5f8f45) : Color::Hex(0x679a4b);
    b.AddBox({-400, -0.3f, z0}, {-kRoadHalfWidth - 0.6f, -0.02f, z0 + 50}, c);
    b.AddBox({kRoadHalfWidth + 0.6f, -0.3f, z0}, {400, -0.02f, z0 + 50}, c);
  }
  return b.Build("DemoGround");
}

// Built around the origin with the lights, and so the nose, at +z. The wheel centres sit at 0.36,
// the same as the wheel radius, so a car placed at y 0 stands on the road.
std::shared_ptr<Mesh> CarMesh(Color body) {
  MeshBuilder b;
  const Color glass = Color::Hex(0x27323d), tyre = Color::Hex(0x1c1c1e), light = Color::Hex(0xfff2c0);
  b.AddBox({-0.95f, 0.35f, -2.1f}, {0.95f, 1.0f, 2.1f}, body);
  b.AddBox({-0.85f, 1.0f, -1.2f}, {0.85f, 1.55f, 0.6f}, glass);
  b.AddWedge({-0.85f, 1.0f, 0.6f}, {0.85f, 1.55f, 1.4f}, glass);
  b.AddBox({-0.8f, 0.7f, 2.1f}, {-0.45f, 0.85f, 2.15f}, light);
  b.AddBox({0.45f, 0.7f, 2.1f}, {0.8f, 0.85f, 2.15f}, light);
  for (float x : {-0.9f, 0.9f})
    for (float z : {-1.35f, 1.35f}) b.AddWheel({x, 0.36f, z}, 0.36f, 0.28f, 10, tyre);
  return b.Build("DemoCar");
}

std::shared_ptr<Mesh> TreeMesh() {
  MeshBuilder b;
  b.AddCylinder({0, 0, 0}, 0.25f, 1.6f, 6, Color::Hex(0x6b4a2f));
  b.AddCone({0, 1.2f, 0}, 1.6f, 2.6f, 7, Color::Hex(0x2f6b3a));
  b.AddCone({0, 2.6f, 0}, 1.15f, 2.2f, 7, Color::Hex(0x3a7d44));
  return b.Build("DemoTree");
}

std::shared_ptr<Mesh> LampMesh() {
  MeshBuilder b;
  const Color pole = Color::Hex(0x8a9098);
  b.AddCylinder({0, 0, 0}, 0.1f, 6.0f, 6, pole);
  b.AddBox({-0.05f, 5.9f, -0.08f}, {1.6f, 6.05f, 0.08f}, pole);
  return b.Build("DemoLampPole");
}

// Takes mesh and material by value and moves them on, so a caller that passes its own pointer
// keeps it and can share one mesh among many objects.
GameObject* Place(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 pos,
                  Vector3 euler = {}) {
  GameObject* go = GameObject::Create(name);
  go->transform()->setPosition(pos);
  go->transform()->setEulerAngles(euler);
  AddMeshRenderer(go, std::move(mesh), std::move(mat));
  return go;
}


enum class Look { Noon, Sunset, Night, Fog };

// Builds the whole scene. The look changes just the sky, ambient light, fog, sun and lamp
// strength; the objects are the same in each.
void BuildLook(Look look) {
  RenderSettings& rs = RenderSettings::current();
  rs.Reset();
  rs.fog = true;
  rs.fogMode = FogMode::ExponentialSquared;
  GameObject* sun = GameObject::Create("Sun");
  Light* sunLight = sun->AddComponent<Light>();
  sunLight->type = LightType::Directional;
  sunLight->shadows = LightShadows::Soft;
  float lampIntensity = 0.9f;
  switch (look) {
    case Look::Noon:
      rs.skybox = SkyMaterial::Noon();
      rs.ambientSkyColor = Color(0.58f, 0.63f, 0.72f);
      rs.ambientGroundColor = Color(0.32f, 0.3f, 0.26f);
      rs.fogDensity = 0.0065f;
      sun->transform()->setEulerAngles({14, 160, 0});
      sunLight->color = Color::Hex(0xfff1d6);
      sunLight->intensity = 0.95f;
      break;
    case Look::Sunset:
    case Look::Fog:
      rs.skybox = SkyMaterial::Sunset();
      rs.ambientSkyColor = Color(0.55f, 0.45f, 0.5f);
      rs.ambientGroundColor = Color(0.3f, 0.22f, 0.2f);
      rs.fogDensity = 0.005f;
      sun->transform()->setEulerAngles({6, 200, 0});
      sunLight->color = Color::Hex(0xffb070);
      sunLight->intensity = 0.9f;
      break;
    case Look::Night:
      rs.skybox = SkyMaterial::Night();
      rs.ambientSkyColor = Color(0.16f, 0.2f, 0.32f);
      rs.ambientGroundColor = Color(0.06f, 0.07f, 0.1f);
      rs.fogDensity = 0.006f;
      sun->transform()->setEulerAngles({30, 150, 0});
      sunLight->color = Color::Hex(0x9fb2ff);
      sunLight->intensity = 0.25f;
      lampIntensity = 1.6f;
      break;
  }
  // The light's forward is the way its rays travel, so the opposite points to the sun. This has to
  // follow the switch, which sets both the angles and the skybox used here; a new look needs a
  // case that does the same.
  rs.skybox->sunDirection = -sun->transform()->forward();
  rs.fogColor = rs.skybox->horizonColor;
  // Has to come after the horizon colour is copied, which would otherwise overwrite this one. By
  // the squared exponential formula an object 50 away keeps about 30% of its own colour at 0.022,
  // against about 94% at sunset's 0.005.
  if (look == Look::Fog) {
    rs.fogColor = Color::Hex(0xb9b1aa);
    rs.fogDensity = 0.022f;
  }

  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->setTag("MainCamera");
  camGo->transform()->setPosition({0, 3.2f, -10});
  camGo->transform()->setEulerAngles({8, 0, 0});
  Camera* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->farClipPlane = 800;
  camGo->AddComponent<MotionBlur>()->setEnabled(false);
  // Off like the game's "Effect" setting by default; switched on it makes the colours a little richer.
  ColorGrading* grade = camGo->AddComponent<ColorGrading>();
  grade->saturation = 1.1f;
  grade->contrast = 1.05f;
  grade->setEnabled(false);
  camGo->AddComponent<DemoCameraDrift>();

  auto plain = std::make_shared<Material>("DemoVertexColour");
  // Road and ground share the offset of -20, so they line up and start behind the camera, whose z
  // goes no lower than -10.
  Place("Road", RoadMesh(), plain, {0, 0, -20});
  GameObject* ground = Place("Ground", GroundMesh(), plain, {0, 0, -20});
  ground->GetComponent<MeshRenderer>()->castShadows = false;

  const Color paints[] = {Color::Hex(0xd23c3c), Color::Hex(0x2f6fd6), Color::Hex(0xf2c230), Color::Hex(0xeeeeee),
                          Color::Hex(0x3aa35b)};
  // Rounded lane centres, which lie 1.875 and 5.625 either side of the middle. The loop below runs
  // to 5, so both arrays need that many entries.
  const Vector3 carSpots[] = {{-1.9f, 0, 14}, {1.9f, 0, 30}, {5.6f, 0, 48}, {-5.6f, 0, 70}, {1.9f, 0, 95}};
  GameObject* firstCar = nullptr;
  for (int i = 0; i < 5; ++i) {
    GameObject* car = Place("Car", CarMesh(paints[i]), plain, carSpots[i]);
    if (!firstCar) firstCar = car;
  }

  auto crate = Mesh::CreateBox({1.2f, 1.2f, 1.2f}, Color::Hex(0xb07a3c));
  auto crateMat = std::make_shared<Material>("Crate");
  Place("Crate", crate, crateMat, {9.5f, 0.6f, 8}, {0, 20, 0});
  Place("Crate", crate, crateMat, {10.3f, 0.6f, 9.6f}, {0, -10, 0});
  Place("Crate", crate, crateMat, {9.9f, 1.8f, 8.8f}, {0, 35, 0});
  GameObject* spinner = Place("SpinningBox", Mesh::CreateBox({1.4f, 1.4f, 1.4f}, Color::Hex(0x9b59b6)), plain,
                              {-10.5f, 1.6f, 18}, {0, 30, 0});
  spinner->AddComponent<Spin>();

  auto tree = TreeMesh();
  for (int i = 0; i < 36; ++i) {
    // Placed by arithmetic instead of random numbers, so the trees stand in the same spots in
    // every run. Tree 7 gets the positive side, z 3 * 22 + 5 = 71, x 13 + 4 * 2.5 = 23 and scale
    // 0.8 + 3 * 0.15 = 1.25.
    const float side = i % 2 ? 1.0f : -1.0f;
    const float z = static_cast<float>(i / 2) * 22.0f + static_cast<float>(i % 3) * 5.0f;
    const float x = side * (13.0f + static_cast<float>((i * 7) % 5) * 2.5f);
    const float s = 0.8f + static_cast<float>((i * 5) % 4) * 0.15f;
    GameObject* t = Place("Tree", tree, plain, {x, 0, z}, {0, static_cast<float>(i * 37), 0});
    t->transform()->setLocalScale({s, s, s});
  }

  auto lampMat = std::make_shared<Material>("LampPole");
  auto glow = std::make_shared<Material>("LampGlow", Color::Hex(0xfff0b0));
  glow->unlit = true;
  auto bulb = Mesh::CreateBox({0.5f, 0.12f, 0.3f});
  for (int i = 0; i < 6; ++i) {
    const float z = 6.0f + static_cast<float>(i) * 30.0f;
    // The half turn swings the arm, built towards +x, over the road: from the post at 8.7 it
    // reaches in to 7.1, and the head hangs near its end at 7.3.
    Place("LampPost", LampMesh(), lampMat, {kRoadHalfWidth + 1.2f, 0, z}, {0, 180, 0});
    GameObject* head = Place("LampHead", bulb, glow, {kRoadHalfWidth - 0.2f, 5.85f, z});
    Light* l = head->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = Color::Hex(0xffd890);
    l->intensity = lampIntensity;
    l->range = 11;
  }

  GameObject* exhaust = GameObject::Create("Exhaust", firstCar->transform());
  exhaust->transform()->setLocalPosition({0.55f, 0.45f, -2.2f});
  exhaust->transform()->setLocalEulerAngles({-20, 180, 0});
  ParticleSystem* smoke = exhaust->AddComponent<ParticleSystem>();
  smoke->emission.rateOverTime = 25;
  smoke->main.startLifetime = 1.6f;
  smoke->main.startSpeed = 1.5f;
  smoke->main.startSize = 0.35f;
  smoke->main.endSizeMultiplier = 3.5f;
  smoke->main.startColor = Color(0.8f, 0.8f, 0.84f, 0.35f);
  smoke->main.gravityModifier = -0.05f;
  smoke->shape.angle = 18;
  // Running the system ahead puts a plume in the first frame. The 15 extra particles live 1.6
  // seconds, so they outlast the one simulated second.
  smoke->Emit(15);
  smoke->Simulate(1.0f);

  GameObject* sparks = GameObject::Create("Sparks");
  sparks->transform()->setPosition({-3.0f, 0.3f, 22});
  sparks->transform()->setEulerAngles({-60, 0, 0});
  ParticleSystem* spark = sparks->AddComponent<ParticleSystem>();
  spark->additive = true;
  spark->emission.rateOverTime = 60;
  spark->main.startLifetime = 0.6f;
  spark->main.startSpeed = 5;
  spark->main.startSize = 0.12f;
  spark->main.endSizeMultiplier = 0.3f;
  spark->main.startColor = Color(1.0f, 0.7f, 0.25f, 1.0f);
  spark->main.gravityModifier = 1.0f;
  spark->shape.angle = 30;
  // Half a second stays just under the 0.6 lifetime, so the shower is already near full strength
  // when the scene appears.
  spark->Simulate(0.5f);
}

}  // namespace

void BuildRenderDemo(Scene&) { BuildLook(Look::Noon); }

void RegisterRenderDemo(Engine& engine) {
  engine.RegisterScene(RENDER_DEMO_SCENE, BuildRenderDemo);
  engine.RegisterScene("RenderDemoSunset", [](Scene&) { BuildLook(Look::Sunset); });
  engine.RegisterScene("RenderDemoNight", [](Scene&) { BuildLook(Look::Night); });
  engine.RegisterScene("RenderDemoFog", [](Scene&) { BuildLook(Look::Fog); });
}

}  // namespace vq::content
