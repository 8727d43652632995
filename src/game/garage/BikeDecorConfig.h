// What one bike template offers to restyle it: the body colours on its paint material, the wheel
// colours on its wheel material and its decal positions, each with the projectors that paint it and
// one decal material per decal id. When the bike is created (in the garage and in a race) it puts on
// what the in-use store says it wears.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/config/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace vq {

class DecalProjector;

struct BikeColorConfig {
  int id = 1;
  Color color;
};

struct BikeDecalPosConfig {
  BikeDecalPosType pos = BikeDecalPosType::NULL_POS;
  /// The projectors that paint this position (usually one a side).
  std::vector<Ref<DecalProjector>> posArr;
  /// One material per decal id; a material's id is the number after the first "_" of its name.
  std::vector<std::shared_ptr<Material>> materials;
  /// Built from materials when the bike wakes.
  std::map<int, std::shared_ptr<Material>> materialMap;

  /// The material of that id, or the first one when none has it (null without materials).
  std::shared_ptr<Material> getMaterialById(int id) const;
};

class BikeDecorConfig : public Component {
 public:
  std::shared_ptr<Material> colorMat;
  std::vector<BikeColorConfig> colors;
  std::shared_ptr<Material> wheelColorMat;
  std::vector<BikeColorConfig> wheelColors;
  /// In display order; may be empty.
  std::vector<BikeDecalPosConfig> decals;

  /// The colour of the first entry with that id, else of the first entry.
  Color getColor(int id) const;
  /// The wheel colour of the first entry with that id, else the first wheel colour (the first body
  /// colour for a bike without wheel colours).
  Color getWheelColor(int id) const;
  const BikeDecalPosConfig* getDecalPosConfig(BikeDecalPosType pos) const;
  /// The decimal number after the first "_" of a material's name ("decal_7" is 7); 0 when there is none.
  static int MaterialNameToId(const std::string& name);

  /// Every projector of every position.
  std::vector<DecalProjector*> AllProjectors() const;

  void OnEnable() override;
  void Start() override;
};

/// Shows decal id at a projector (0 takes it off): unbake, wait for the end of the frame, switch the
/// projector and its renderer on with the material (or off), wait again, bake. Run by the component
/// that owns the preview, so it stops with it.
Routine DecalRoutine(Ref<DecalProjector> projector, int id, std::shared_ptr<Material> material);

}  // namespace vq
