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
  l.spec.name = l.name;
  return l;
}

std::vector<BikeLook> MakeLooks() {
  std::vector<BikeLook> v;
  BikeLook sparrow = Look("Sparrow", BikeStyle::Standard, 0x2f7fd0, 0xe8e8e8, 0x2a2a2a);
  sparrow.spec.wheelBase = 3.25f;
  sparrow.spec.mass = 760;
  sparrow.spec.seatHeight = 2.0f;
  v.push_back(sparrow);

  BikeLook hornet = Look("Hornet", BikeStyle::Naked, 0xf2c21b, 0x1a1a1a, 0x111111);
  hornet.spec.wheelBase = 3.3f;
  hornet.spec.mass = 770;
  v.push_back(hornet);

  BikeLook viper = Look("Viper", BikeStyle::Sport, 0x2dbb4e, 0x101010, 0x2dbb4e);
  viper.spec.forkRake = 23;
  v.push_back(viper);

  BikeLook falcon = Look("Falcon", BikeStyle::Touring, 0x6e7780, 0x2b2f36, 0x9aa0a8);
  falcon.spec.wheelBase = 3.7f;
  falcon.spec.mass = 900;
  falcon.spec.bodyWidth = 1.0f;
  falcon.spec.seatHeight = 2.05f;
  falcon.spec.setting.maxTurn = 1.3f;  // a heavy tourer leans a little less
  v.push_back(falcon);

  BikeLook raptor = Look("Raptor", BikeStyle::Chopper, 0x111111, 0xb01818, 0xc9ccd2);
  raptor.spec.wheelBase = 4.1f;
  raptor.spec.forkRake = 36;
  raptor.spec.seatHeight = 1.65f;
  raptor.spec.seatBack = 0.6f;
  raptor.spec.mass = 880;
  raptor.spec.setting.maxTurn = 1.2f;
  raptor.spec.setting.maxWheelie = 24;
  v.push_back(raptor);

  BikeLook phantom = Look("Phantom", BikeStyle::Superbike, 0xe8e8ee, 0xc8102e, 0x1a1a1a);
  phantom.spec.forkRake = 23;
  phantom.spec.wheelBase = 3.35f;
  phantom.spec.mass = 790;
  v.push_back(phantom);

  BikeLook tempest = Look("Tempest", BikeStyle::Hyper, 0x6a2fd0, 0x00d2ff, 0xff7a00);
  tempest.spec.forkRake = 24;
  tempest.spec.wheelBase = 3.45f;
  tempest.spec.mass = 800;
  v.push_back(tempest);

  for (BikeLook& l : v) {
    // Stable at 300 km/h: a low centre of mass, enough drag that the engine's last few km/h are earned,
    // and yaw damping so a flick of the bars settles instead of weaving.
    l.spec.drag = 0.05f;
    l.spec.angularDrag = 3;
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
