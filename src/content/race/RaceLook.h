// The look of the race world: the shared materials (few, so the renderer can merge everything that
// uses one into a single draw call) and the meshes of road segments, props and traffic cars, built
// once per kind from a few numbers and shared by every instance.
#pragma once
#include <memory>
#include <string>

#include "content/race/GroundCover.h"
#include "game/config/GameTypes.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace vq {
class GameObject;
class Mesh;
}  // namespace vq

namespace vq::content {

enum class RaceMat {
  World,     // vertex-coloured, lit: road, ground, props, car bodies
  Lamp,      // unlit glow: street lamp heads, car head lamps
  TailLamp,  // unlit red glow
  Beam,      // transparent unlit cone of a head lamp at night
  Water,     // lit, slightly glossy blue sheet
  Window,    // city windows: lit glass by day, an unlit warm glow at night
  Cloud,     // lit white puffs of the clear skies
  WetRoad,   // vertex-coloured, lit and glossy: the road surface in rain
  Rain,      // transparent unlit streaks of falling rain
};

/// Sets the lamp materials for the weather (they glow only at night).
void ApplyLampLook(WeatherMode weather);

/// A named child object of root at a local position.
GameObject* Child(GameObject& root, const std::string& name, Vector3 local = Vector3::zero());

/// Adds a mesh renderer with one of the shared materials.
void AttachMesh(GameObject* go, std::shared_ptr<Mesh> mesh, RaceMat material, bool castShadows = true);

/// Road segment shapes. Each one starts at z = 0 and runs to z = length along +z.
enum class SegmentKind {
  ForestMixed, ForestDense, ForestMeadow,
  DesertDunes, DesertMesas, DesertOasis,
  MountainRocks, MountainPines, MountainCutIn, MountainCut, MountainCutOut,
  SeashoreBeach, SeashoreApproach, SeashoreBridge, SeashoreLanding,
  CityBlocks, CityTowers, CityPark, CityOverpass,
};
inline constexpr float kSegmentLength = 240.0f;  // 100 m
inline constexpr float kLaneWidth = 3.6f;
inline constexpr int kLaneCount = 8;
inline constexpr float kRoadHalfWidth = kLaneWidth * kLaneCount / 2;  // 14.4
inline constexpr float kRailX = 15.4f;
/// Centre line of lane i (0..7); lanes 0 to 3 lie left of x = 0.
constexpr float LaneX(int i) { return (static_cast<float>(i) - 3.5f) * kLaneWidth; }

/// The static geometry of a segment kind (road, markings, rails, ground and props) under what the
/// weather leaves on it, built once per kind and cover.
std::shared_ptr<Mesh> SegmentMesh(SegmentKind kind, GroundCover cover = GroundCover::Dry);
/// The windows of the segment that light up at night (null where the kind has none).
std::shared_ptr<Mesh> SegmentWindowMesh(SegmentKind kind);
/// In rain, the road surface of the segment, drawn glossy (null under other covers: it is in SegmentMesh).
std::shared_ptr<Mesh> SegmentWetRoadMesh(SegmentKind kind, GroundCover cover);
/// The glowing heads of the segment's street lamps (empty where the kind has none).
std::shared_ptr<Mesh> SegmentLampMesh(SegmentKind kind);
/// Where the segment's street lamps stand (local), for night lights.
int SegmentLampCount(SegmentKind kind);
Vector3 SegmentLampPosition(SegmentKind kind, int i);

enum class CarKind { Hatchback, Sedan, SUV, Van, Truck, Bus };
struct CarShape {
  float length, width, height;
  float wheelRadius, wheelBase, wheelTrack;
  float maximumSpeed;  // km/h
};
const CarShape& CarShapeOf(CarKind kind);
std::shared_ptr<Mesh> CarBodyMesh(CarKind kind);
std::shared_ptr<Mesh> CarHeadLampMesh(CarKind kind);
std::shared_ptr<Mesh> CarTailLampMesh(CarKind kind);
std::shared_ptr<Mesh> CarBeamMesh();
std::shared_ptr<Mesh> WheelMesh(float radius);

/// A plain bike with a rider on it, for the stand-in rider.
std::shared_ptr<Mesh> StandInBikeMesh();


std::shared_ptr<Mesh> FinishLineMesh();
std::shared_ptr<Mesh> FinishBannerMesh();

}  // namespace vq::content
