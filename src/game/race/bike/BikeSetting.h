// The records a bike template fills in: handling settings, wheels, lights, effects and the surface table.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace vq {

class Transform;
class WheelCollider;
class Light;
class ParticleSystem;
class AudioClip;

/// One surface the wheels can run on: which dust or sparks it throws and how it sounds.
struct HitGround {
  std::string tag = "street";
  bool grounded = false;  // throws particles at speed even without braking
  std::shared_ptr<AudioClip> brakeSound;
  std::shared_ptr<AudioClip> groundSound;
  Color brakeColor = Color::white();
};

struct BikeSetting {
  bool showNormalGizmos = false;
  std::vector<HitGround> hitGround;
  std::vector<Ref<Transform>> cameraSwitchView;  // the rider's eye first
  Ref<Transform> MainBody;                       // tilted for lean and wheelie
  Ref<Transform> bikeSteer;                      // handlebar and fork
  float maxWheelie = 30;                     // degrees
  float speedWheelie = 30;                   // degrees per second
  float springs = 35000;
  float dampers = 4000;
  float bikePower = 120;
  float shiftPower = 150;
  float brakePower = 8000;
  Vector3 shiftCentre{0, -0.6f, 0};
  float maxSteerAngle = 30;
  float maxTurn = 1.5f;
  float shiftDownRPM = 1500;
  float shiftUpRPM = 4000;
  float idleRPM = 700;
  float stiffness = 1;
  bool automaticGear = true;
  std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};  // 0 is reverse
  float LimitBackwardSpeed = 60;                       // km/h
  float LimitForwardSpeed = 220;                       // km/h
};

struct WheelSetting {
  float Radius = 0.3f;
  float Weight = 1000;
  float Distance = 0.2f;  // suspension travel
};

struct ConnectWheel {
  Ref<Transform> wheelFront;
  Ref<Transform> wheelBack;
  Ref<Transform> AxleFront;
  Ref<Transform> AxleBack;
};

struct BikeWheels {
  ConnectWheel wheels;
  WheelSetting setting;
};

struct BikeLights {
  std::vector<Ref<Light>> brakeLights;
  std::vector<Ref<Light>> signalLights;
};

struct BikeParticles {
  Prefab brakeParticlePrefab;            // per-wheel surface effect
  Ref<ParticleSystem> shiftParticle1;    // nitro exhausts
  Ref<ParticleSystem> shiftParticle2;
  Ref<Transform> blastL;                 // contact sparks
  Ref<Transform> blastR;
};

/// A wheel as the bike drives it: the spinning mesh, the suspension part and the physics wheel.
struct WheelComponent {
  Ref<Transform> wheel;
  Ref<Transform> axle;
  Ref<WheelCollider> collider;
  Vector3 startPos;
  float rotation = 0;  // spin angle of the mesh, degrees
  float maxSteer = 0;
  bool drive = false;
};

}  // namespace vq
