// The player's motorbike: a rigid body on two wheel colliders, its settings and its driving state.
// Each physics step turns the input fields into torques and pushes (rear-wheel drive, automatic or manual
// gearbox, nitro with a wheelie); each frame leans the visible body and keeps the bike upright.
// The race session reads speed and distance and calls InitBikeId and Revive. The behaviour lives in
// units beside it: the gearbox and the nitro (rules on BikeState), the physics step (BikeDriving) and
// the lights, effects and sounds (BikeFeedback).
#pragma once
#include <memory>
#include <vector>

#include "game/race/bike/BikeDriving.h"
#include "game/race/bike/BikeFeedback.h"
#include "game/race/bike/BikeSetting.h"
#include "game/race/bike/BikeState.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"

namespace vq {

class Rigidbody;
class BikeSounds;
class BikeMainBody;
class GameObject;
class MotionBlur;
class RaceContext;

class BikeControl : public Component, public BikeState {
 public:
  /// Set by the bike's template; the racer when the spawn point seats the rider.
  struct SceneRefs {
    Ref<BikeMainBody> body;
    Ref<Transform> racerPos;
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    Ref<BikeSounds> bikeSounds;
    BikeParticles bikeParticles;
    BikeSetting bikeSetting;
    Ref<GameObject> racer;
    Ref<GameObject> hands;
    bool skidMarks = false;  // lay tyre marks from both wheel colliders
    Ref<MotionBlur> motionBlur;  // on the race camera; found at start when not set
  };
  SceneRefs sceneRefs;

  BikeControl();
  ~BikeControl() override;

  /// Binds the bike to catalogue record cfgId and applies its upgrade levels.
  void InitBikeId(int cfgId);
  /// Starts the bike moving forward at 1.25 × minSpeed km/h in gear 1.
  void InitSpeed();
  /// Puts the bike back on the road after a crash: x = 0, 10 units ahead, 40 km/h, 5 s of immunity.
  void Revive();
  void ShiftUp();
  void ShiftDown();
  /// Restarts the rider's throttle-hand animation.
  void ChangeGearAnimation() { feedback_.ChangeGearAnimation(); }
  /// The engine speed after one step (see BikeGearbox::NextMotorRPM).
  static float NextMotorRPM(float motorRPM, float wheelRpm, float ratio);

  int CfgId() const { return cfgId_; }
  float MaxSpeed() const { return LimitForwardSpeed; }
  bool Shifting() const { return shifting; }
  float DistanceTravelled() const { return distanceTravelled; }
  float ImmuneCd() const { return immuneCd; }
  Rigidbody* rigidbody() const;
  /// The wheels as the bike drives them, front first (made when the bike wakes).
  const std::vector<WheelComponent>& wheels() const { return wheels_; }
  const BikeFeedback& feedback() const { return feedback_; }
  RaceContext* race() const;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  friend class BikeDriving;
  friend class BikeFeedback;

  WheelComponent SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer);
  void PlayGearSound();

  Ref<Rigidbody> rigidbody_;
  Ref<RaceContext> race_;
  std::vector<WheelComponent> wheels_;
  Quaternion SteerRotation;
  BikeDriving driving_;
  BikeFeedback feedback_;
  int cfgId_ = 0;
};

/// The visible body of a bike: the rider's hand and foot targets and an event point for the animation.
class BikeMainBody : public Component {
 public:
  struct IKPointsRecord {
    Ref<Transform> rightHand;
    Ref<Transform> leftHand;
    Ref<Transform> rightFoot;
    Ref<Transform> leftFoot;
  };
  IKPointsRecord IKPoints;
  Ref<Transform> eventPoint;
};

}  // namespace vq
