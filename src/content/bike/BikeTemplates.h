// The catalogue's bikes as templates: one recognisable low-poly motorbike per catalogue record, with
// its handling, lights, effects, viewpoints, surface table and sounds, plus the rider and the
// first-person hands. Registered with the configuration catalogue as "Bike_<name>" and "Racer".
#pragma once
#include <string>
#include <vector>

#include "content/bike/BikeChassis.h"
#include "platform/core/Prefab.h"
#include "platform/math/Color.h"

namespace vq {
class GameObject;
namespace content {

enum class BikeStyle { Standard, Naked, Sport, Touring, Chopper, Superbike, Hyper };

/// How one catalogue bike looks and rides.
struct BikeLook {
  std::string name;
  BikeStyle style = BikeStyle::Sport;
  Color paint = Color::Hex(0xd02020);
  Color accent = Color::Hex(0x202020);
  Color wheelColor = Color::Hex(0x303030);
  BikeDesign design;
};

/// The looks of the catalogue's bikes, in catalogue order (Sparrow first).
const std::vector<BikeLook>& BikeLooks();
/// Builds a full bike (chassis, look, sounds, effects, hands) under root.
void BuildBike(GameObject& root, const BikeLook& look);
/// The layer the rider model and the first-person hands are drawn on: the bike's own lamps light the
/// road round it, not the rider (a red brake light would turn his suit and helmet pink).
inline constexpr int LAYER_RIDER = 11;
/// Names it "Rider" (idempotent).
void DefineRiderLayer();
/// Puts go and everything under it on the rider's layer.
void OnRiderLayer(GameObject& go);
/// Builds the rider model under root.
void BuildRacer(GameObject& root);
/// The first-person hands on the handlebar, with their "Throttle" clip.
GameObject* BuildHands(Transform* parent);
/// The dust and sparks thrown under a wheel.
const Prefab& WheelParticlePrefab();

/// Registers every bike template and the rider with the configuration catalogue (once).
void RegisterBikeTemplates();
Prefab BikePrefab(const BikeLook& look);
Prefab RacerPrefab();

}  // namespace content
}  // namespace vq
