#include "game/race/bike/BikeControl.h"

#include <cmath>

#include "game/common/CommonUtil.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeConfigLink.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/HandsAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/services/Log.h"
#include "game/race/bike/SkidMarks.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/ParticleSystem.h"

namespace vq {
namespace {
constexpr int kAccel = 1, kMaxSpeed = 2, kHandling = 3, kBrake = 4, kNitro = 5;
constexpr int kTimeMode = 9902;

float Wrap180(float a) { return a > 180 ? a - 360 : a; }

void ConfigureWheel(WheelCollider& c, const WheelSetting& w, const BikeSetting& s) {
  c.setSuspensionDistance(w.Distance);
  JointSpring spring = c.suspensionSpring();
  spring.spring = s.springs;
  spring.damper = s.dampers;
  c.setSuspensionSpring(spring);
  c.setRadius(w.Radius);
  c.setMass(w.Weight);
  WheelFrictionCurve f = c.forwardFriction();
  f.extremumSlip = 0.4f;
  f.asymptoteSlip = 0.8f;
  f.asymptoteValue = 0.5f;
  f.stiffness = s.stiffness;
  c.setForwardFriction(f);
  WheelFrictionCurve sf = c.sidewaysFriction();
  sf.extremumSlip = 0.2f;
  sf.asymptoteSlip = 0.5f;
  sf.asymptoteValue = 0.75f;
  sf.stiffness = s.stiffness;
  c.setSidewaysFriction(sf);
}
}  // namespace

void BikeControl::Awake() {
  race_ = RaceContext::Of(this);
  if (RaceContext* race = race_.get()) SceneContext::Claim(race->bike, this);
  if (bikeSetting.automaticGear) NeutralGear = false;
  rigidbody_ = GetComponent<Rigidbody>();
  if (bikeSetting.bikeSteer) SteerRotation = bikeSetting.bikeSteer->localRotation();
  wheels.clear();
  const ConnectWheel& cw = bikeWheels.wheels;
  if (cw.wheelFront) wheels.push_back(SetWheelComponent(cw.wheelFront, cw.AxleFront, false, bikeSetting.maxSteerAngle));
  if (cw.wheelBack) wheels.push_back(SetWheelComponent(cw.wheelBack, cw.AxleBack, true, 0));
  for (WheelComponent& w : wheels) {
    Transform* t = w.collider->transform();
    Vector3 p = t->localPosition();
    t->setLocalPosition({0, p.y, p.z});
    ConfigureWheel(*w.collider, bikeWheels.setting, bikeSetting);
  }
  powerShift = 10;
}

WheelComponent BikeControl::SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer) {
  WheelComponent w;
  GameObject* go = GameObject::Create(wheel->gameObject()->name(), transform());
  go->transform()->setPosition(wheel->position());
  go->transform()->setEulerAngles(transform()->eulerAngles());
  w.collider = go->AddComponent<WheelCollider>();
  if (skidMarks) go->AddComponent<SkidMarks>();
  w.wheel = wheel;
  w.axle = axle;
  w.drive = drive;
  w.maxSteer = maxSteer;
  if (axle) w.startPos = axle->localPosition();
  return w;
}

void BikeControl::Start() {
  if (RaceContext* race = race_.get(); race && race->Mode() == kTimeMode) minSpeed = 50;
  if (BikeCamera* cam = FindObjectOfType<BikeCamera>()) {
    cam->cameraSwitchView = bikeSetting.cameraSwitchView;
    cam->BikerMan = racer ? racer->transform() : nullptr;
    cam->InitBike(this);
  }
  if (!motionBlur) motionBlur = FindObjectOfType<MotionBlur>();
  activeControl = true;
  lastPosition = transform()->position();
  InitSpeed();
}

void BikeControl::InitBikeId(int cfgId) {
  const RaceContext* race = race_.get();
  const BikeConfigLink::Values v = race ? race->BikeValues(cfgId) : BikeConfigLink::Read(cfgId);
  if (!v.found && cfgId_ != 0) {
    // A stale stored id must not unbind a bike already set up from the catalogue.
    Log::warn("BikeControl.InitBikeId no catalogue bike {}, keeping {}", cfgId, cfgId_);
    return;
  }
  cfgId_ = cfgId;
  attrInit = v.attrInit;
  attrAdd = v.attrAdd;
  speedLvl = v.levels[kMaxSpeed];
  accelLvl = v.levels[kAccel];
  brakeLvl = v.levels[kBrake];
  handleLvl = v.levels[kHandling];
  nitroLvl = v.levels[kNitro];
  if (v.found) {
    LimitForwardSpeed = AttrValue(kMaxSpeed, speedLvl);
    bikeSetting.LimitForwardSpeed = LimitForwardSpeed;
    bikeSetting.brakePower = AttrValue(kBrake, brakeLvl);
  }
}

void BikeControl::InitSpeed() {
  if (rigidbody_) rigidbody_->setVelocity(Vector3::forward() * (minSpeed / 1.2f));
  currentGear = 1;
}

void BikeControl::Revive() {
  Vector3 p = transform()->position();
  Quaternion q = transform()->rotation();
  Vector3 pos{0, p.y, p.z + 10};
  Quaternion upright = Quaternion::Euler(q.x, 0, q.z);
  transform()->SetPositionAndRotation(pos, upright);
  if (rigidbody_) {
    rigidbody_->setIsKinematic(false);
    rigidbody_->setPosition(pos);
    rigidbody_->setRotation(upright);
    rigidbody_->setVelocity({0, 0, 26.666668f});
    rigidbody_->setAngularVelocity(Vector3::zero());
  }
  setEnabled(true);
  motorRPM = 0;
  currentGear = 1;
  immuneCd = 5;
  lastPosition = pos;
}

void BikeControl::ShiftUp() {
  float now = Time::timeSinceLevelLoad();
  if (now < shiftDelay) return;
  if (currentGear >= static_cast<int>(bikeSetting.gears.size()) - 1) return;
  PlayGearSound();
  if (bikeSetting.automaticGear || currentGear != 0) {
    ++currentGear;
  } else if (NeutralGear) {
    NeutralGear = false;
    currentGear = 1;
  } else {
    NeutralGear = true;
  }
  shiftTime = 1;
  shiftDelay = now + 1.0f;
}

void BikeControl::ShiftDown() {
  float now = Time::timeSinceLevelLoad();
  if (now < shiftDelay) return;
  if (currentGear <= 0 && !NeutralGear) return;
  PlayGearSound();
  if (bikeSetting.automaticGear) {
    --currentGear;
  } else if (currentGear == 0) {
    NeutralGear = false;
  } else if (currentGear >= 2) {
    --currentGear;
  } else if (!NeutralGear) {
    NeutralGear = true;
    currentGear = 0;
  }
  shiftTime = 2;
  shiftDelay = now + 0.1f;
}

void BikeControl::PlayGearSound() {
  if (bikeSounds && bikeSounds->switchGear) bikeSounds->switchGear->Play();
}

float BikeControl::NextMotorRPM(float rpm, float wheelRpm, float ratio) {
  rpm = 0.8f * rpm + 0.2f * std::fabs(wheelRpm * ratio);
  return rpm > 5500 ? 5200.0f : rpm;
}

bool BikeControl::CanDrive() const { return rigidbody_ && !wheels.empty() && RaceIsPlaying(race_.get()); }

void BikeControl::StepImmunity(float dt) {
  if (immuneCd <= 0) return;
  immuneCd -= dt;
  if (immuneInvisibleCd > 0) immuneInvisibleCd -= dt;
  if (immuneInvisibleCd <= 0) {
    immuneInvisible = !immuneInvisible;
    CommonUtil::SetVisible(gameObject(), immuneInvisible);
    immuneInvisibleCd = 0.25f;
  }
  if (immuneCd < 0) {
    immuneInvisible = true;
    CommonUtil::SetVisible(gameObject(), true);
    // Showing every renderer would bring back the rider in the rider's-eye view.
    if (BikeCamera* cam = FindObjectOfType<BikeCamera>()) cam->OnChooseCameraSwitch();
  }
}

void BikeControl::FixedUpdate() {
  if (!CanDrive()) return;
  const float dt = Time::deltaTime();
  StepImmunity(dt);

  speed = 1.5f * rigidbody_->velocity().magnitude();
  if (speed < 0.5f * minSpeed) {
    Vector3 p = rigidbody_->position() + Vector3::forward() * 30.0f;
    rigidbody_->setPosition(p);
    transform()->setPosition(p);
    InitSpeed();
    return;
  }

  rigidbody_->setConstraints(rigidbody_->constraints() | RigidbodyConstraints::FreezeRotationZ);
  rigidbody_->setCenterOfMass(bikeSetting.shiftCentre);
  steer = Mathf::MoveTowards(steer, steerAmount, 0.1f);
  accel = (isThrottle || shifting) ? 1.0f : 0.0f;
  BrakeLights();

  if (bikeSetting.automaticGear) {
    if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !isBrake)
      ShiftUp();
    else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2)
      ShiftDown();
  }

  if (speed < 1) Backward = true;
  if (currentGear != 0)
    Backward = false;
  else if (Backward && speed < -10 * bikeSetting.gears[0])
    accel = -accel;

  wantedRPM = 0.9f * wantedRPM + 0.1f * 5500.0f * accel;

  float limit = LimitForwardSpeed;
  if (shifting) limit *= 1.05f + 0.005f * static_cast<float>(nitroLvl);
  MotionBlurStep();

  if ((accel > 0 || shifting) && speed < 0.9f * limit) {
    float a = AttrValue(kAccel, accelLvl) * 0.3f;
    if (shiftingStage == 1) a *= 1.05f;
    if (shiftingStage == 2) a *= 1.1f;
    rigidbody_->AddForce(Vector3::forward() * a, ForceMode::Acceleration);
  }
  if (isBrake && speed > 30)
    rigidbody_->AddForce(Vector3::back() * (AttrValue(kBrake, brakeLvl) * 0.01f), ForceMode::Acceleration);

  float rpmSum = 0;
  int rpmCount = 0;
  for (size_t i = 0; i < wheels.size(); ++i) FirstWheelPass(wheels[i], i, dt, rpmSum, rpmCount);

  float r = rpmCount >= 2 ? rpmSum / static_cast<float>(rpmCount) : rpmSum;
  const float ratio = bikeSetting.gears[static_cast<size_t>(currentGear)];
  motorRPM = NextMotorRPM(motorRPM, r, ratio);
  int idx = Mathf::Clamp(static_cast<int>(motorRPM / efficiencyTableStep), 0, 21);
  const float torque = curTorque * ratio * efficiencyTable[static_cast<size_t>(idx)];

  for (WheelComponent& w : wheels) SecondWheelPass(w, limit, torque, dt);
  EngineSound();
}

void BikeControl::FirstWheelPass(WheelComponent& w, size_t index, float dt, float& rpmSum, int& rpmCount) {
  WheelCollider& col = *w.collider;
  if (w.drive) {
    float sample;
    if (NeutralGear)
      sample = accel * 2 * bikeSetting.idleRPM;
    else if (isBrake && currentGear <= 1)
      sample = accel * bikeSetting.idleRPM;
    else
      sample = col.rpm();
    rpmSum += sample;
    ++rpmCount;
  }
  col.setEnabled(true);
  if (Collider* meshCollider = w.wheel->gameObject()->GetComponent<Collider>()) meshCollider->setEnabled(false);

  if (!isBrake && accel >= 0) {
    col.setBrakeTorque(accel == 0 ? 3000.0f : 0.0f);
    slip = Mathf::Lerp(slip, 1, 0.02f);
    w_rotate = w.rotation;
  } else {
    wantedRPM = 0;
    slip = 1;
    col.setBrakeTorque(bikeSetting.brakePower);
    w.rotation = w_rotate;
  }
  if (w.drive) {
    WheelFrictionCurve f = col.forwardFriction();
    f.stiffness = bikeSetting.stiffness / slip;
    col.setForwardFriction(f);
    WheelFrictionCurve sf = col.sidewaysFriction();
    sf.stiffness = bikeSetting.stiffness / slip;
    col.setSidewaysFriction(sf);
  }

  NitroPass(dt);

  w.rotation = Mathf::Repeat(w.rotation + col.rpm() * dt * 360.0f / 60.0f, 360.0f);
  w.wheel->setLocalRotation(Quaternion::Euler(w.rotation, 0, 0));

  WheelHit hit;
  bool touching = col.GetGroundHit(hit) && !(index == 0 && Wheelie != 0);
  SkidMarks* skid = col.GetComponent<SkidMarks>();
  if (touching) {
    SurfaceEffects(w, index, dt);
    Suspension(w, true);
    rigidbody_->setAngularDrag(10);
    grounded = true;
    if (skid) skid->setEnabled(true);
  } else {
    grounded = false;
    if (skid) skid->setEnabled(false);
    if (index < Particle.size() && Particle[index]) {
      Particle[index]->emission.enabled = false;
    }
    Suspension(w, false);
    bool anyGrounded = false;
    for (const WheelComponent& o : wheels) anyGrounded = anyGrounded || o.collider->isGrounded();
    if (!anyGrounded) {
      rigidbody_->setCenterOfMass({0, 0.2f, 0});
      rigidbody_->setAngularDrag(1);
      rigidbody_->AddForce({0, -10000, 0}, ForceMode::Force);
    }
  }
}

void BikeControl::NitroPass(float dt) {
  if (shift && currentGear >= 2 && speed > 60 && shifmotor) {
    shifting = true;
    if (powerShift == 0) shifmotor = false;
    powerShift = Mathf::MoveTowards(powerShift, 0, dt * (8 - 0.3f * static_cast<float>(nitroLvl)));
    curTorque = powerShift > 0 ? bikeSetting.shiftPower : bikeSetting.bikePower;
  } else {
    shifting = false;
    if (powerShift > 20) shifmotor = true;
    powerShift = Mathf::MoveTowards(powerShift, 100, dt * 2.5f);
    curTorque = bikeSetting.bikePower;
  }
  NitroEffects(dt);
}

void BikeControl::SecondWheelPass(WheelComponent& w, float limit, float torque, float dt) {
  WheelCollider& col = *w.collider;
  if (w.drive) {
    if (std::fabs(col.rpm()) > std::fabs(wantedRPM)) {
      col.setMotorTorque(0);
    } else if (isBrake || accel == 0 || NeutralGear) {
      col.setMotorTorque(0);
    } else if ((speed < limit && currentGear > 0) || (speed < bikeSetting.LimitBackwardSpeed && currentGear == 0)) {
      col.setMotorTorque(torque + 0.9f * col.motorTorque());
    } else {
      col.setMotorTorque(0);
      col.setBrakeTorque(2000);
    }
    if (speed < minSpeed) {
      col.setMotorTorque(5000);
      col.setBrakeTorque(0);
      if (currentGear <= 0) ShiftUp();
    }
  }

  const float yaw = Wrap180(transform()->eulerAngles().y);
  const float lock = bikeSetting.maxSteerAngle;
  const float factor = Mathf::Clamp(Mathf::Min(speed, 150) / lock, 1.0f, lock);
  if (std::fabs(steerAmount) >= 0.1f) {
    const float angle = steer * w.maxSteer / factor * HandlingFactor();
    col.setSteerAngle(angle);
    if ((angle > 0 && yaw > 0) || (angle < 0 && yaw < 0)) {
      if (std::fabs(yaw) > 8) {
        Quaternion q = transform()->rotation();
        Quaternion held = Quaternion::Euler(q.x, yaw > 0 ? 8.0f : -8.0f, q.z);
        transform()->setRotation(held);
        rigidbody_->setRotation(held);
        Vector3 v = rigidbody_->velocity();
        if (std::fabs(v.x) > std::fabs(0.1f * v.z)) {
          v.x = std::copysign(std::fabs(0.1f * v.z), v.x);
          rigidbody_->setVelocity(v);
        }
      } else if (std::fabs(yaw) > 6) {
        col.setSteerAngle(Mathf::Lerp(angle, 0, -0.02f * angle));
      }
    }
  } else if (w.maxSteer > 1) {
    col.setSteerAngle(std::fabs(yaw) > 1 ? -yaw : 0.0f);
  }

  Vector3 v = rigidbody_->velocity();
  if ((steerAmount < 0.01f && v.x > 0) || (steerAmount > -0.01f && v.x < 0)) {
    v.x = Mathf::Lerp(v.x, 0, 0.02f);
    rigidbody_->setVelocity(v);
  }
  TurnSignals(dt);
}

float BikeControl::HandlingFactor() const {
  // Each HANDLING level above the first sharpens the steering response by 2 %, up to +18 % at level 10.
  int level = Mathf::Clamp(handleLvl, 1, 10);
  return 1.0f + 0.02f * static_cast<float>(level - 1);
}

void BikeControl::Update() {
  if (!RaceIsPlaying(race_.get())) return;
  const float dt = Time::deltaTime();
  Vector3 pos = transform()->position();
  distanceTravelled += (pos.z - lastPosition.z) * 0.41666666f;
  lastPosition = pos;

  if (activeControl && !bikeSetting.automaticGear) {
    if (Input::GetKeyDown(KeyCode::PageUp)) ShiftUp();
    if (Input::GetKeyDown(KeyCode::PageDown)) ShiftDown();
  }

  const float frontSteer = wheels.empty() ? 0.0f : wheels[0].collider->steerAngle();
  steer2 = Mathf::LerpAngle(steer2, -(steer * bikeSetting.maxSteerAngle), 8 * dt);
  MotorRotation = Mathf::LerpAngle(MotorRotation, steer2 * bikeSetting.maxTurn * Mathf::Clamp(speed / 100, 0.0f, 1.0f), 5 * dt);
  if (bikeSetting.bikeSteer)
    bikeSetting.bikeSteer->setLocalRotation(SteerRotation * Quaternion::AngleAxis(frontSteer, Vector3::up()));

  const float ez = transform()->eulerAngles().z;
  flipRotate = (ez > 90 && ez < 270) ? 180.0f : 0.0f;

  if (shifting) {
    Wheelie += bikeSetting.speedWheelie * dt * 0.2f;
    shiftingStage = Wheelie >= 0.5f * bikeSetting.maxWheelie ? 2 : 1;
  } else {
    Wheelie = Mathf::MoveTowards(Wheelie, 0, bikeSetting.speedWheelie * dt);
    shiftingStage = 0;
  }
  Wheelie = Mathf::Clamp(Wheelie, 0.0f, bikeSetting.maxWheelie);

  const float localZ = transform()->localEulerAngles().z;
  deltaRotation1 = Quaternion::Euler(-Wheelie, 0, flipRotate - localZ + MotorRotation);
  deltaRotation2 = Quaternion::Euler(0, 0, flipRotate - localZ);
  if (rigidbody_) rigidbody_->MoveRotation(rigidbody_->rotation() * deltaRotation2);
  if (bikeSetting.MainBody) bikeSetting.MainBody->setLocalRotation(deltaRotation1);
}

void BikeControl::LateUpdate() {
  if (!RaceIsPlaying(race_.get())) return;
  HandAnimation();
}

}  // namespace vq
