// The player's motorbike: a rigid body on two wheel colliders, its settings and its driving state.
// Each physics step turns the input fields into torques and pushes (rear-wheel drive, automatic or manual
// gearbox, nitro with a wheelie); each frame leans the visible body and keeps the bike upright.
// The race session reads speed and distance and calls InitBikeId and Revive.
#pragma once
#include <array>
#include <vector>

#include "game/race/bike/BikeSetting.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"

namespace vq {

class Rigidbody;
class BikeSounds;
class BikeMainBody;
class GameObject;
class AudioSource;
class MotionBlur;
class RaceContext;

class BikeControl : public Component {
 public:
  /// Binds the bike to catalogue record cfgId and applies its upgrade levels.
  void InitBikeId(int cfgId);
  /// Starts the bike moving forward at 1.25 × minSpeed km/h in gear 1.
  void InitSpeed();
  /// Puts the bike back on the road after a crash: x = 0, 10 units ahead, 40 km/h, 5 s of immunity.
  void Revive();
  void ShiftUp();
  void ShiftDown();
  /// Restarts the rider's throttle-hand animation.
  void ChangeGearAnimation();
  WheelComponent SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer);
  /// The engine speed after one step: smoothed towards the driven wheels' rpm through the gear ratio,
  /// dropped to 5200 when it would pass 5500.
  static float NextMotorRPM(float motorRPM, float wheelRpm, float ratio);

  int CfgId() const { return cfgId_; }
  float MaxSpeed() const { return LimitForwardSpeed; }
  bool Shifting() const { return shifting; }
  float DistanceTravelled() const { return distanceTravelled; }
  float ImmuneCd() const { return immuneCd; }
  Rigidbody* rigidbody() const { return rigidbody_; }

  /// Per-level attribute values of the bound catalogue bike, by upgrade kind (1..5).
  float AttrValue(int kind, int level) const { return attrInit[kind] + attrAdd[kind] * static_cast<float>(level); }

  // Parts, set by the template.
  BikeMainBody* body = nullptr;
  Transform* racerPos = nullptr;
  BikeWheels bikeWheels;
  BikeLights bikeLights;
  BikeSounds* bikeSounds = nullptr;
  BikeParticles bikeParticles;
  BikeSetting bikeSetting;
  std::array<ParticleSystem*, 4> Particle{};
  std::array<AudioSource*, 4> particleSound{};
  GameObject* racer = nullptr;
  GameObject* hands = nullptr;
  std::vector<WheelComponent> wheels;
  bool skidMarks = false;  // template choice: lay tyre marks from both wheel colliders
  Quaternion SteerRotation;

  // Catalogue.
  std::array<float, 6> attrInit{};  // indexed by upgrade kind
  std::array<float, 6> attrAdd{};
  int speedLvl = 0, accelLvl = 0, brakeLvl = 0, handleLvl = 0, nitroLvl = 0;

  // Input, written by the input system each frame.
  float steerAmount = 0;
  bool isThrottle = false;
  bool isBrake = false;
  bool shift = false;

  // Drivetrain.
  float speed = 0;  // km/h: 1.5 × the body's speed in units per second
  float accel = 0;
  int currentGear = 0;
  bool NeutralGear = true;
  float motorRPM = 0, wantedRPM = 0;
  float curTorque = 100;
  static constexpr std::array<float, 22> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f,
                                                         1.0f, 0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                                         0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};
  float efficiencyTableStep = 250;
  float shiftDelay = 0;
  float shiftTime = 0;
  bool Backward = false;
  float slip = 0;
  float w_rotate = 0;
  float minSpeed = 30;
  float LimitForwardSpeed = 220;

  // Nitro.
  float powerShift = 10;
  bool shifmotor = false;
  bool shifting = false;
  int shiftingStage = 0;

  // Attitude.
  float steer = 0;
  float steer2 = 0, MotorRotation = 0, flipRotate = 0, Wheelie = 0;
  Quaternion deltaRotation1, deltaRotation2;
  bool grounded = true;

  // Effects.
  float Pitch = 0, PitchDelay = 0;
  MotionBlur* motionBlur = nullptr;  // on the race camera; found at start when not set

  // Race.
  bool activeControl = false;
  float distanceTravelled = 0;  // metres along the road
  Vector3 lastPosition;

  // Immunity after a revive.
  float immuneCd = 0;
  float immuneInvisibleCd = 0;
  bool immuneInvisible = true;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;

 private:
  bool CanDrive() const;
  void StepImmunity(float dt);
  void FirstWheelPass(WheelComponent& w, size_t index, float dt, float& rpmSum, int& rpmCount);
  void SecondWheelPass(WheelComponent& w, float limit, float torque, float dt);
  void NitroPass(float dt);
  void NitroEffects(float dt);
  float HandlingFactor() const;
  void SurfaceEffects(WheelComponent& w, size_t index, float dt);
  void Suspension(WheelComponent& w, bool touching);
  void BrakeLights();
  void TurnSignals(float dt);
  void MotionBlurStep();
  void EngineSound();
  void HandAnimation();
  Routine ThrottleHand();
  void PlayGearSound();

  Rigidbody* rigidbody_ = nullptr;
  Ref<RaceContext> race_;
  Coroutine handRoutine_;
  int cfgId_ = 0;
};

/// The visible body of a bike: the rider's hand and foot targets and an event point for the animation.
class BikeMainBody : public Component {
 public:
  struct IKPointsRecord {
    Transform* rightHand = nullptr;
    Transform* leftHand = nullptr;
    Transform* rightFoot = nullptr;
    Transform* leftFoot = nullptr;
  };
  IKPointsRecord IKPoints;
  Transform* eventPoint = nullptr;
};

}  // namespace vq
