/*
 * Looks up a bike's colours and decal materials by id and dresses the bike with them. OnEnable
 * indexes the materials by the number in their names; Start then reads the worn ids from the
 * in-use store, colours the two paint materials and starts one DecalRoutine per projector. Until
 * that index is built, getMaterialById can only fall back to the first material.
 */
#include "game/garage/BikeDecorConfig.h"

#include <charconv>

#include "game/data/DataBikeDressUse.h"
#include "game/race/bike/BikeControl.h"
#include "platform/core/GameObject.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/MeshRenderer.h"

namespace vq {

std::shared_ptr<Material> BikeDecalPosConfig::getMaterialById(int id) const {
  if (auto it = materialMap.find(id); it != materialMap.end()) return it->second;
  return materials.empty() ? nullptr : materials[0];
}

Color BikeDecorConfig::getColor(int id) const {
  for (const BikeColorConfig& c : colors)
    if (c.id == id) return c.color;
  return colors.empty() ? Color::white() : colors[0].color;
}

Color BikeDecorConfig::getWheelColor(int id) const {
  for (const BikeColorConfig& c : wheelColors)
    if (c.id == id) return c.color;
  if (!wheelColors.empty()) return wheelColors[0].color;
  return colors.empty() ? Color::white() : colors[0].color;
}

// The result points into decals, so it must not be kept across a change to that vector.
const BikeDecalPosConfig* BikeDecorConfig::getDecalPosConfig(BikeDecalPosType pos) const {
  for (const BikeDecalPosConfig& d : decals)
    if (d.pos == pos) return &d;
  return nullptr;
}

int BikeDecorConfig::MaterialNameToId(const std::string& name) {
  const size_t first = name.find('_');
  if (first == std::string::npos) return 0;
  const size_t end = name.find('_', first + 1);
  // For "decal_7_red" the underscores are at 5 and 7, so one character, "7", is taken.
  const std::string piece = name.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
  int id = 0;
  const auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
  // The whole piece has to parse: "7a" stops early and gives 0, as do an empty piece and a number
  // too large for an int.
  return ec == std::errc() && p == piece.data() + piece.size() ? id : 0;
}

std::vector<DecalProjector*> BikeDecorConfig::AllProjectors() const {
  std::vector<DecalProjector*> out;
  for (const BikeDecalPosConfig& d : decals)
    for (const Ref<DecalProjector>& p : d.posArr)
      if (DecalProjector* pr = p.get()) out.push_back(pr);
  return out;
}

void BikeDecorConfig::OnEnable() {
  for (BikeDecalPosConfig& d : decals) {
    d.materialMap.clear();
    // Null materials are skipped, and when two names give the same id the later material wins.
    for (const auto& m : d.materials)
      if (m) d.materialMap[MaterialNameToId(m->name)] = m;
  }
}

void BikeDecorConfig::Start() {
  const BikeControl* control = GetComponent<BikeControl>();
  const int bikeId = control ? control->CfgId() : 0;
  const DataBikeDressUse* worn = DataBikeDressUse::getInstance();
  if (colorMat) colorMat->color = getColor(worn->getColor(bikeId));
  if (wheelColorMat) wheelColorMat->color = getWheelColor(worn->getWheelColor(bikeId));
  for (const BikeDecalPosConfig& d : decals) {
    const int id = worn->getDecal(bikeId, d.pos);
    for (const Ref<DecalProjector>& p : d.posArr) StartCoroutine(DecalRoutine(p, id, d.getMaterialById(id)));
  }
}

Routine DecalRoutine(Ref<DecalProjector> projector, int id, std::shared_ptr<Material> material) {
  if (DecalProjector* p = projector.get()) p->SetBaked(false);
  co_await WaitForEndOfFrame{};
  // Looked up again after each wait, since the projector may be gone by then.
  if (DecalProjector* p = projector.get()) {
    // The id, not the material, decides whether the decal shows: for id 0 the caller may still
    // pass the first material as a fallback.
    if (id > 0) p->material = material;
    p->setEnabled(id > 0);
    if (MeshRenderer* r = p->decalRenderer()) r->setEnabled(id > 0);
  }
  co_await WaitForEndOfFrame{};
  if (DecalProjector* p = projector.get()) p->SetBaked(true);
}

}  // namespace vq
