#include "game/garage/BikePictures.h"

#include <cmath>
#include <map>
#include <vector>

#include "game/config/RacingGameConfig.h"
#include "game/garage/DisplayBike.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Prefab.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Log.h"
#include "platform/services/Resources.h"
#include "platform/ui/UiTexture.h"

namespace vq {
namespace {

constexpr int kColumns = 4;
// Far below the showroom floor, drawn only by the picture camera's layer.
const Vector3 kStudio{0, -500, 0};

std::map<int, std::shared_ptr<Sprite>>& rendered() {
  static std::map<int, std::shared_ptr<Sprite>> s;
  return s;
}

Bounds MeshBounds(GameObject* go) {
  Bounds b{go->transform()->position(), {}};
  bool first = true;
  for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>()) {
    if (!r->mesh || r->mesh->vertexCount() == 0) continue;
    const Bounds rb = r->bounds();
    if (first) b = rb;
    b.Encapsulate(rb.min());
    b.Encapsulate(rb.max());
    first = false;
  }
  return b;
}

/// Points the camera at the bike from its right front, close enough that it fills the picture.
void Frame(Camera* cam, const Bounds& b) {
  const float radius = std::max(0.5f, b.extents.magnitude());
  const float half = cam->fieldOfView * 0.5f * Mathf::Deg2Rad;
  const float dist = radius / std::sin(half) * 0.82f;
  const Vector3 dir = Vector3{1.0f, 0.32f, 0.55f}.normalized();
  cam->transform()->setPosition(b.center + dir * dist);
  cam->transform()->setRotation(Quaternion::LookRotation(-dir));
}

void CopyInto(UiTexture& atlas, const Texture2D& shot, int cellX, int cellY) {
  const std::vector<uint8_t>& src = shot.pixels();  // bottom row first
  for (int y = 0; y < shot.height(); ++y) {
    const uint8_t* row = &src[static_cast<size_t>(shot.height() - 1 - y) * static_cast<size_t>(shot.width()) * 4];
    std::copy(row, row + shot.width() * 4, atlas.pixel(cellX, cellY + y));
  }
}

}  // namespace

bool BikePictures::Rendered() { return !rendered().empty(); }

void BikePictures::Reset() { rendered().clear(); }

std::shared_ptr<Sprite> BikePictures::Picture(int bikeId) {
  if (rendered().empty()) RenderAll();
  if (auto it = rendered().find(bikeId); it != rendered().end()) {
    // Registered again if something cleared the resources since (a new engine, a test).
    if (Resources::Load<Sprite>(Path(bikeId)) != it->second) Resources::Register<Sprite>(Path(bikeId), it->second);
    return it->second;
  }
  return Resources::Has<Sprite>(Path(bikeId)) ? Resources::Load<Sprite>(Path(bikeId)) : nullptr;
}

int BikePictures::RenderAll() {
  Engine* engine = Engine::current();
  RacingGameConfig* cfg = RacingGameConfig::instance;
  if (!engine || !cfg || engine->service<RenderSystem>().isNull()) return 0;
  RenderSystem& renderer = engine->service<RenderSystem>();
  if (LayerMask::NameToLayer(LAYER_NAME) < 0) LayerMask::Define(LAYER, LAYER_NAME);
  const int mask = 1 << LAYER;

  GameObject* studio = GameObject::Create("BikePictureStudio");
  studio->transform()->setPosition(kStudio);
  GameObject* camObject = GameObject::Create("PictureCamera", studio->transform());
  Camera* cam = camObject->AddComponent<Camera>();
  cam->setEnabled(false);  // photographs only, never the screen
  cam->clearFlags = Camera::ClearFlags::Depth;  // a see-through background
  cam->cullingMask = mask;
  cam->fieldOfView = 28;
  GameObject* keyObject = GameObject::Create("PictureLight", studio->transform());
  keyObject->transform()->setRotation(Quaternion::Euler(38, 235, 0));
  Light* key = keyObject->AddComponent<Light>();
  key->type = LightType::Directional;
  key->intensity = 1.15f;
  key->cullingMask = mask;

  const std::vector<BikeConfig>& bikes = cfg->BikesConfig();
  const int rows = (static_cast<int>(bikes.size()) + kColumns - 1) / kColumns;
  auto atlas = std::make_shared<UiTexture>(WIDTH * kColumns, HEIGHT * std::max(1, rows));
  std::map<int, std::shared_ptr<Sprite>> made;
  for (size_t i = 0; i < bikes.size(); ++i) {
    const Prefab* prefab = cfg->GetBikePrefabById(bikes[i].id);
    if (!prefab) continue;
    GameObject* bike = Instantiate(*prefab, kStudio, Quaternion::identity(), studio->transform());
    DisplayBike::MakeShowOnly(bike, bikes[i].id, LAYER_NAME);
    Frame(cam, MeshBounds(bike));
    std::shared_ptr<Texture2D> shot = renderer.RenderToTexture(cam, WIDTH, HEIGHT);
    engine->DestroyImmediate(bike);
    if (!shot) continue;
    const int cx = static_cast<int>(i) % kColumns * WIDTH, cy = static_cast<int>(i) / kColumns * HEIGHT;
    CopyInto(*atlas, *shot, cx, cy);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = Path(bikes[i].id);
    sprite->texture = atlas;
    sprite->x = cx;
    sprite->y = cy;
    sprite->width = WIDTH;
    sprite->height = HEIGHT;
    made[bikes[i].id] = sprite;
  }
  engine->DestroyImmediate(studio);
  atlas->MarkChanged();
  for (auto& [id, sprite] : made) Resources::Register<Sprite>(Path(id), sprite);
  rendered() = std::move(made);
  Log::info("BikePictures: {} bikes photographed", rendered().size());
  return static_cast<int>(rendered().size());
}

}  // namespace vq
