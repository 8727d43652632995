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

/// This session's pictures: the atlas, each bike's sprite in it, and the bikes whose photograph is
/// still to be taken (catalogue order).
struct Session {
  std::shared_ptr<UiTexture> atlas;
  std::map<int, std::shared_ptr<Sprite>> pictures;
  /// The painted icons the pictures stand in for, shown instead where a photograph fails.
  std::map<int, std::shared_ptr<Sprite>> painted;
  std::vector<int> waiting;
};

Session& session() {
  static Session s;
  return s;
}

bool CanRender() {
  Engine* engine = Engine::current();
  return engine && RacingGameConfig::instance && !engine->service<RenderSystem>().isNull();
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

/// Gives every catalogue bike that has a model its cell and registers the pictures, not yet photographed.
void LayOut() {
  Session& ses = session();
  if (ses.atlas) return;
  const std::vector<BikeConfig>& bikes = RacingGameConfig::instance->BikesConfig();
  const int rows = (static_cast<int>(bikes.size()) + kColumns - 1) / kColumns;
  ses.atlas = std::make_shared<UiTexture>(BikePictures::WIDTH * kColumns, BikePictures::HEIGHT * std::max(1, rows));
  for (size_t i = 0; i < bikes.size(); ++i) {
    const int id = bikes[i].id;
    if (!RacingGameConfig::instance->GetBikePrefabById(id)) continue;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = BikePictures::Path(id);
    sprite->texture = ses.atlas;
    sprite->x = static_cast<int>(i) % kColumns * BikePictures::WIDTH;
    sprite->y = static_cast<int>(i) / kColumns * BikePictures::HEIGHT;
    sprite->width = BikePictures::WIDTH;
    sprite->height = BikePictures::HEIGHT;
    if (Resources::Has<Sprite>(sprite->name)) ses.painted[id] = Resources::Load<Sprite>(sprite->name);
    Resources::Register<Sprite>(sprite->name, sprite);
    ses.pictures[id] = sprite;
    ses.waiting.push_back(id);
  }
}

/// Photographs the bikes into their cells, from a studio made for the purpose and removed after.
void Photograph(const std::vector<int>& ids) {
  Engine* engine = Engine::current();
  RacingGameConfig* cfg = RacingGameConfig::instance;
  Session& ses = session();
  RenderSystem& renderer = engine->service<RenderSystem>();
  if (LayerMask::NameToLayer(BikePictures::LAYER_NAME) < 0) LayerMask::Define(BikePictures::LAYER, BikePictures::LAYER_NAME);
  const int mask = 1 << BikePictures::LAYER;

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

  for (int id : ids) {
    const std::shared_ptr<Sprite>& sprite = ses.pictures[id];
    const Prefab* prefab = cfg->GetBikePrefabById(id);
    std::shared_ptr<Texture2D> shot;
    if (prefab) {
      GameObject* bike = Instantiate(*prefab, kStudio, Quaternion::identity(), studio->transform());
      DisplayBike::MakeShowOnly(bike, id, BikePictures::LAYER_NAME);
      Frame(cam, MeshBounds(bike));
      shot = renderer.RenderToTexture(cam, BikePictures::WIDTH, BikePictures::HEIGHT);
      engine->DestroyImmediate(bike);
    }
    if (shot) {
      CopyInto(*ses.atlas, *shot, sprite->x, sprite->y);
    } else if (auto it = ses.painted.find(id); it != ses.painted.end()) {
      *sprite = *it->second;  // the list already holds this sprite: it now shows the painted icon
    }
  }
  engine->DestroyImmediate(studio);
  ses.atlas->MarkChanged();
}

void PhotographWaiting(size_t most) {
  Session& ses = session();
  if (ses.waiting.empty() || !CanRender()) return;
  const size_t n = std::min(most, ses.waiting.size());
  const std::vector<int> ids(ses.waiting.begin(), ses.waiting.begin() + static_cast<std::ptrdiff_t>(n));
  ses.waiting.erase(ses.waiting.begin(), ses.waiting.begin() + static_cast<std::ptrdiff_t>(n));
  Photograph(ids);
  if (ses.waiting.empty()) Log::info("BikePictures: {} bikes photographed", ses.pictures.size());
}

}  // namespace

bool BikePictures::Rendered() { return !session().pictures.empty() && session().waiting.empty(); }

void BikePictures::Reset() { session() = Session{}; }

std::shared_ptr<Sprite> BikePictures::Picture(int bikeId) {
  if (!session().atlas && CanRender()) LayOut();
  if (auto it = session().pictures.find(bikeId); it != session().pictures.end()) {
    // Registered again if something cleared the resources since (a new engine, a test).
    if (Resources::Load<Sprite>(Path(bikeId)) != it->second) Resources::Register<Sprite>(Path(bikeId), it->second);
    return it->second;
  }
  return Resources::Has<Sprite>(Path(bikeId)) ? Resources::Load<Sprite>(Path(bikeId)) : nullptr;
}

bool BikePictures::PhotographNext() {
  if (session().waiting.empty()) return false;
  PhotographWaiting(1);
  return true;
}

int BikePictures::RenderAll() {
  if (!CanRender()) return 0;
  LayOut();
  PhotographWaiting(session().waiting.size());
  return static_cast<int>(session().pictures.size());
}

}  // namespace vq
