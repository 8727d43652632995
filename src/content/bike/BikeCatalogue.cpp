// One template per catalogue bike, from a commuter to a winged hyperbike, and their registration.
#include "content/bike/BikeTemplates.h"
#include "game/config/RacingGameConfig.h"
#include "platform/core/GameObject.h"

namespace vq::content {
namespace {

BikeLook Look(std::string name, BikeStyle style, uint32_t paint, uint32_t accent, uint32_t wheel) {
  BikeLook l;
  l.name = std::move(name);
  l.style = style;
  l.paint = Color::Hex(paint);
  l.accent = Color::Hex(accent);
  l.wheelColor = Color::Hex(wheel);
  l.design.name = l.name;
  return l;
}

std::vector<BikeLook> MakeLooks() {
  std::vector<BikeLook> v;
  BikeLook sparrow = Look("Sparrow", BikeStyle::Standard, 0x2f7fd0, 0xe8e8e8, 0x2a2a2a);
  sparrow.design.wheelBase = 3.25f;
  sparrow.design.mass = 760;
  sparrow.design.seatHeight = 2.0f;
  v.push_back(sparrow);

  BikeLook hornet = Look("Hornet", BikeStyle::Naked, 0xf2c21b, 0x1a1a1a, 0x111111);
  hornet.design.wheelBase = 3.3f;
  hornet.design.mass = 770;
  v.push_back(hornet);

  BikeLook viper = Look("Viper", BikeStyle::Sport, 0x2dbb4e, 0x101010, 0x2dbb4e);
  viper.design.forkRake = 23;
  v.push_back(viper);

  BikeLook falcon = Look("Falcon", BikeStyle::Touring, 0x6e7780, 0x2b2f36, 0x9aa0a8);
  falcon.design.wheelBase = 3.7f;
  falcon.design.mass = 900;
  falcon.design.bodyWidth = 1.0f;
  falcon.design.seatHeight = 2.05f;
  falcon.design.setting.maxTurn = 1.3f;  // a heavy tourer leans a little less
  v.push_back(falcon);

  BikeLook raptor = Look("Raptor", BikeStyle::Chopper, 0x111111, 0xb01818, 0xc9ccd2);
  raptor.design.wheelBase = 4.1f;
  raptor.design.forkRake = 36;
  raptor.design.seatHeight = 1.65f;
  raptor.design.seatBack = 0.6f;
  raptor.design.mass = 880;
  raptor.design.setting.maxTurn = 1.2f;
  raptor.design.setting.maxWheelie = 24;
  v.push_back(raptor);

  BikeLook phantom = Look("Phantom", BikeStyle::Superbike, 0xe8e8ee, 0xc8102e, 0x1a1a1a);
  phantom.design.forkRake = 23;
  phantom.design.wheelBase = 3.35f;
  phantom.design.mass = 790;
  v.push_back(phantom);

  BikeLook tempest = Look("Tempest", BikeStyle::Hyper, 0x6a2fd0, 0x00d2ff, 0xff7a00);
  tempest.design.forkRake = 24;
  tempest.design.wheelBase = 3.45f;
  tempest.design.mass = 800;
  v.push_back(tempest);

  for (BikeLook& l : v) {
    // Stable at 300 km/h: a low centre of mass, enough drag that the engine's last few km/h are earned,
    // and yaw damping so a flick of the bars settles instead of weaving.
    l.design.drag = 0.05f;
    l.design.angularDrag = 3;
  }
  return v;
}

}  // namespace

const std::vector<BikeLook>& BikeLooks() {
  static const std::vector<BikeLook> looks = MakeLooks();
  return looks;
}

Prefab BikePrefab(const BikeLook& look) {
  return Prefab{"Bike_" + look.name, [look](GameObject& root) { BuildBike(root, look); }};
}

Prefab RacerPrefab() {
  return Prefab{"Racer", [](GameObject& root) { BuildRacer(root); }};
}

void RegisterBikeTemplates() {
  for (const BikeLook& look : BikeLooks()) RacingGameConfig::RegisterBikePrefab(BikePrefab(look));
  RacingGameConfig::RegisterRacerPrefab(RacerPrefab());
}

}  // namespace vq::content
