/*
 * Gives a bike its restyling choices: numbered paint and wheel colours, and for each decal spot a
 * pair of projectors with the materials they can show. AddBikeDecor gathers all of it into one
 * component on the root. The projectors start switched off, so a new bike carries its own colours
 * and no decals. Decal materials come from a cache shared by all callers, and their pixels are
 * copied out of the interface icons only when needed.
 */
#include "content/bike/BikeDecor.h"

#include <map>
#include <string>

#include "content/bike/BikeTemplates.h"
#include "content/ui/UiSprites.h"
#include "game/garage/BikeDecorConfig.h"
#include "game/garage/CandidateFilter.h"
#include "platform/core/GameObject.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace vq::content {
namespace {

// Body colours after the bike's own (id 1): the same palette on every bike.
constexpr uint32_t kBodyColours[] = {0xC8102E, 0xFF7A00, 0xF2C21B, 0x7CC242, 0x14B8A6, 0x2F5BD0, 0x7C3AED, 0xE8E8EE, 0x151515};
// Ids follow position, starting at 2, so inserting or reordering entries changes which colour an
// id means.
constexpr uint32_t kWheelColours[] = {0xC9CCD2, 0xD4A017, 0xD02020, 0x1E90FF, 0x111111};

/// The decal's picture, cut from its interface icon (rows flipped: textures count from the bottom) the
/// first time the decal is drawn, so a bike's list of decals does not paint the interface's pictures.
std::shared_ptr<Texture2D> DecalTexture(int id) {
  std::shared_ptr<Sprite> icon = UiSprite("UI/Modify/decals/decal_" + std::to_string(id));
  if (!icon || !icon->texture) return nullptr;
  auto tex = std::make_shared<Texture2D>(icon->width, icon->height);
  // The lambda holds the icon by shared pointer, so its source pixels outlive this call.
  tex->MakeLater([icon] {
    std::vector<uint8_t> rgba(static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height) * 4);
    for (int y = 0; y < icon->height; ++y) {
      const uint8_t* row = icon->texture->pixel(icon->x, icon->y + y);
      // The icon may be a cut-out of a larger texture, hence the x and y offsets. In a 64-row
      // icon, row 0 lands in row 63.
      std::copy(row, row + icon->width * 4, &rgba[static_cast<size_t>(icon->height - 1 - y) * static_cast<size_t>(icon->width) * 4]);
    }
    return rgba;
  });
  tex->wrapMode = Texture2D::WrapMode::Clamp;
  return tex;
}

std::vector<BikeColorConfig> Palette(Color own, const uint32_t* colours, size_t count) {
  std::vector<BikeColorConfig> v{{1, own}};
  for (size_t i = 0; i < count; ++i) v.push_back({static_cast<int>(i) + 2, Color::Hex(colours[i])});
  return v;
}

// Side is -1 for left and 1 for right. With a half width of 0.6 the left projector stands at x =
// -0.85, its local z axis turned in towards the centre line.
DecalProjector* SideProjector(Transform* body, GameObject* paintReceiver, const DecalSpot& spot, float side) {
  GameObject* go = GameObject::Create(std::string("Decal") + EnumName(spot.pos) + (side < 0 ? "L" : "R"), body);
  go->transform()->setLocalPosition({side * (spot.halfWidth + 0.25f), spot.center.y, spot.center.z});
  go->transform()->setLocalRotation(Quaternion::Euler(0, side < 0 ? 90.0f : -90.0f, 0));
  // Shown only once a decal is put on; the garage and the race switch it on and off.
  auto* r = go->AddComponent<MeshRenderer>();
  r->castShadows = false;
  r->setEnabled(false);
  auto* p = go->AddComponent<DecalProjector>();
  p->box.size = {spot.size, spot.size, spot.halfWidth + 0.6f};
  p->box.maxAngle = 70;
  p->box.pushOut = 0.012f;
  p->receiverRoot = body;
  p->setEnabled(false);
  // The receiver root spans the whole body; this filter narrows it to the paint.
  go->AddComponent<CandidateFilter>()->ExclusiveReceiver = paintReceiver;
  return p;
}

}  // namespace

// Callers asking for the same id get the same material, so a change to it shows on every bike
// using it. An id without an icon is cached too, with no texture.
std::shared_ptr<Material> DecalMaterial(int id) {
  static std::map<int, std::shared_ptr<Material>> made;
  auto& m = made[id];
  if (!m) {
    m = std::make_shared<Material>("decal_" + std::to_string(id));
    m->mainTexture = DecalTexture(id);
    m->transparent = true;
  }
  return m;
}

void AddBikeDecor(GameObject& root, const BikeLook& look, Transform* body, GameObject* paintReceiver,
                  std::shared_ptr<Material> paint, std::shared_ptr<Material> wheel, const std::vector<DecalSpot>& spots) {
  auto* decor = root.AddComponent<BikeDecorConfig>();
  decor->colorMat = std::move(paint);
  decor->wheelColorMat = std::move(wheel);
  decor->colors = Palette(look.paint, kBodyColours, std::size(kBodyColours));
  decor->wheelColors = Palette(look.wheelColor, kWheelColours, std::size(kWheelColours));
  for (const DecalSpot& spot : spots) {
    BikeDecalPosConfig pos;
    pos.pos = spot.pos;
    // Left goes in first, so index 0 is the left projector and index 1 the right.
    for (float side : {-1.0f, 1.0f}) pos.posArr.emplace_back(SideProjector(body, paintReceiver, spot, side));
    for (int id : spot.decalIds) pos.materials.push_back(DecalMaterial(id));
    decor->decals.push_back(std::move(pos));
  }
}

}  // namespace vq::content
