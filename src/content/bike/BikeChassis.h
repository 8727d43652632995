// The physical part of a bike template: the body with its rigid body and collider, the node layout the
// bike controller drives (visible body, fork, axles, wheels, seat, viewpoints, hand and foot targets)
// and the controller's settings. The look (meshes, lights, effects, sounds) is added on top by the
// catalogue templates; tests ride the bare chassis.
#pragma once
#include <string>

#include "game/race/bike/BikeSetting.h"
#include "platform/math/Vector.h"

namespace vq {

class GameObject;
class BikeControl;
class Transform;

/// Proportions and handling of one bike, in world units (one unit is 0.4167 m) and kilograms.
struct BikeDesign {
  std::string name = "Bike";
  float wheelBase = 3.4f;      // between the axles
  float wheelRadius = 0.72f;
  float rearWheelRadius = 0.72f;
  float seatHeight = 1.95f;    // above the ground
  float seatBack = 0.35f;      // seat behind the middle of the wheelbase
  float forkRake = 24;         // degrees the fork leans back
  float bodyLength = 4.4f;
  float bodyWidth = 0.8f;
  float bodyHeight = 1.4f;
  // Heavy enough that the cruise rule's shove and the coasting brake only nudge it (it holds 30 and
  // 50 km/h within a km/h), with wheels heavy enough not to lock under the coasting brake.
  float mass = 800;
  float wheelWeight = 400;
  float drag = 0.05f;
  float angularDrag = 3;
  float suspensionTravel = 0.45f;
  BikeSetting setting;         // overrides of the controller's defaults
};

struct BikeParts {
  BikeControl* control = nullptr;
  Transform* body = nullptr;       // visible body (leans, wheelies)
  Transform* bodyMesh = nullptr;   // "Bike": the meshes of the body
  Transform* steer = nullptr;      // fork and handlebar
  Transform* axleFront = nullptr;
  Transform* axleBack = nullptr;
  Transform* wheelFront = nullptr;
  Transform* wheelBack = nullptr;
  Transform* seat = nullptr;
  Transform* eye = nullptr;        // rider's eye viewpoint
  Transform* tank = nullptr;       // low viewpoint over the tank
  Transform* exhaust = nullptr;    // where the nitro flame leaves
  Transform* rear = nullptr;       // tail light position
  Transform* front = nullptr;      // head light position
  float axleHeight = 0;            // of the wheel centres above the root, negative
};

/// Builds the chassis under root (which becomes the bike, tagged "Player").
BikeParts BuildBikeChassis(GameObject& root, const BikeDesign& design);

}  // namespace vq
