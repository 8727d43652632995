/*
 * Drives the bike through the engine's callbacks on state inherited from BikeState. Awake builds
 * the wheel colliders, Start connects the camera and sets the bike moving, FixedUpdate passes the
 * physics step to driving_, and Update handles distance, manual gears, lean and roll. The gearbox
 * and nitro functions work on the same state, which they receive as *this. InitBikeId loads the
 * limits and levels of a catalogue bike, and Revive resets pose, motion and gear after a crash.
 */
#include "game/race/bike/BikeControl.h"

#include "game/race/RaceContext.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeConfigLink.h"
#include "game/race/bike/BikeControlsTap.h"
#include "game/race/bike/BikeGearbox.h"
#include "game/race/bike/BikeNitro.h"
#include "game/race/bike/BikeSounds.h"
#include "game/race/bike/CrashSequence.h"
#include "game/race/bike/SkidMarks.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MotionBlur.h"
#include "platform/services/Log.h"

namespace vq {
namespace {
// These codes index the level and attribute arrays, so they must match the kind codes used by
// BikeConfigLink.
constexpr int kAccel = 1, kMaxSpeed = 2, kHandling = 3, kBrake = 4, kNitro = 5;
constexpr int kTimeMode = 9902;

void ConfigureWheel(WheelCollider& c, const WheelSetting& w, const BikeSetting& s) {
  c.setSuspensionDistance(w.Distance);
  JointSpring spring = c.suspensionSpring();
  spring.spring = s.springs;
  spring.damper = s.dampers;
  c.setSuspensionSpring(spring);
  c.setRadius(w.Radius);
  c.setMass(w.Weight);
  // Each curve is read, changed and written back, so fields not set here keep the collider's own
  // values.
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

BikeControl::BikeControl() : driving_(*this), feedback_(*this) {}
BikeControl::~BikeControl() = default;

Rigidbody* BikeControl::rigidbody() const { return rigidbody_.get(); }
RaceContext* BikeControl::race() const { return race_.get(); }

void BikeControl::Awake() {
  race_ = RaceContext::Of(this);
  if (RaceContext* race = race_.get()) SceneContext::Claim(race->bike, this);
  BikeSetting& set = sceneRefs.bikeSetting;
  if (set.automaticGear) NeutralGear = false;
  rigidbody_ = GetComponent<Rigidbody>();
  // The rest pose of the steering part; Update applies each turn on top of it, so turns do not add
  // up.
  if (Transform* steerPart = set.bikeSteer.get()) SteerRotation = steerPart->localRotation();
  wheels_.clear();
  const ConnectWheel& cw = sceneRefs.bikeWheels.wheels;
  // The front wheel goes first because Update reads the steering angle from wheels_[0]. It steers
  // without drive, while the back wheel drives and has a steering limit of 0.
  if (cw.wheelFront) wheels_.push_back(SetWheelComponent(cw.wheelFront, cw.AxleFront, false, set.maxSteerAngle));
  if (cw.wheelBack) wheels_.push_back(SetWheelComponent(cw.wheelBack, cw.AxleBack, true, 0));
  for (WheelComponent& w : wheels_) {
    Transform* t = w.collider->transform();
    Vector3 p = t->localPosition();
    // Puts both colliders on the bike's centre line, whatever the sideways offset of the visible
    // wheels.
    t->setLocalPosition({0, p.y, p.z});
    ConfigureWheel(*w.collider, sceneRefs.bikeWheels.setting, set);
  }
  powerShift = 10;
}

WheelComponent BikeControl::SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer) {
  WheelComponent w;
  // The collider gets its own child object at the wheel's place, turned like the bike, so the
  // visible wheel's own rotation does not affect it.
  GameObject* go = GameObject::Create(wheel->gameObject()->name(), transform());
  go->transform()->setPosition(wheel->position());
  go->transform()->setEulerAngles(transform()->eulerAngles());
  w.collider = go->AddComponent<WheelCollider>();
  if (sceneRefs.skidMarks) go->AddComponent<SkidMarks>();
  w.wheel = wheel;
  w.axle = axle;
  w.drive = drive;
  w.maxSteer = maxSteer;
  if (axle) w.startPos = axle->localPosition();
  return w;
}

void BikeControl::Start() {
  // Must come before InitSpeed below, which derives the starting velocity from minSpeed.
  if (RaceContext* race = race_.get(); race && race->Mode() == kTimeMode) minSpeed = 50;
  if (BikeCamera* cam = FindObjectOfType<BikeCamera>()) {
    cam->cameraSwitchView = sceneRefs.bikeSetting.cameraSwitchView;
    // InitBike leaves BikerMan as it is when there is no racer, so an old one is cleared here.
    cam->BikerMan = sceneRefs.racer ? sceneRefs.racer->transform() : nullptr;
    cam->InitBike(this);
  }
  if (!sceneRefs.motionBlur) sceneRefs.motionBlur = FindObjectOfType<MotionBlur>();
  activeControl = true;
  // Distance is summed from this point; otherwise the first Update would count the spawn
  // position's z as travelled.
  lastPosition = transform()->position();
  InitSpeed();
}

void BikeControl::InitBikeId(int cfgId) {
  const RaceContext* race = race_.get();
  const BikeConfigLink::Values v = race ? race->BikeValues(cfgId) : BikeConfigLink::Read(cfgId);
  // With no bike bound yet, an unknown id goes on: it is stored with zero attributes, while the
  // speed limit and brake power keep their earlier values.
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
    sceneRefs.bikeSetting.LimitForwardSpeed = LimitForwardSpeed;
    sceneRefs.bikeSetting.brakePower = AttrValue(kBrake, brakeLvl);
  }
}

void BikeControl::InitSpeed() {
  // One unit is 0.41667 m, so a minSpeed of 50 gives 41.67 units/s, which is 17.36 m/s or 62.5
  // km/h.
  if (Rigidbody* rb = rigidbody_.get()) rb->setVelocity(Vector3::forward() * (minSpeed / 1.2f));
  currentGear = 1;
}

void BikeControl::Revive() {
  // Runs first, so the pose read below is the one after the restore.
  if (auto* crash = GetComponent<CrashSequence>()) crash->Restore();
  Vector3 p = transform()->position();
  Quaternion q = transform()->rotation();
  Vector3 pos{0, p.y, p.z + 10};
  Quaternion upright = Quaternion::Euler(q.x, 0, q.z);
  transform()->SetPositionAndRotation(pos, upright);
  if (Rigidbody* rb = rigidbody_.get()) {
    // Physics must drive the body again before it gets a velocity, as a kinematic body is not
    // moved by one.
    rb->setIsKinematic(false);
    rb->setPosition(pos);
    rb->setRotation(upright);
    // 26.67 units/s times 0.41667 is 11.11 m/s, or 40 km/h.
    rb->setVelocity({0, 0, 26.666668f});
    rb->setAngularVelocity(Vector3::zero());
  }
  setEnabled(true);
  motorRPM = 0;
  currentGear = 1;
  immuneCd = 5;
  // Keeps the 10 unit jump out of the distance, which would otherwise gain 4.17 m.
  lastPosition = pos;
}

void BikeControl::ShiftUp() {
  // The sound plays only when the gearbox reports that it shifted.
  if (BikeGearbox::ShiftUp(*this, sceneRefs.bikeSetting, Time::timeSinceLevelLoad())) PlayGearSound();
}

void BikeControl::ShiftDown() {
  if (BikeGearbox::ShiftDown(*this, sceneRefs.bikeSetting, Time::timeSinceLevelLoad())) PlayGearSound();
}

void BikeControl::PlayGearSound() {
  if (BikeSounds* sounds = sceneRefs.bikeSounds.get())
    if (AudioSource* gear = sounds->switchGear.get()) gear->Play();
}

float BikeControl::NextMotorRPM(float rpm, float wheelRpm, float ratio) {
  return BikeGearbox::NextMotorRPM(rpm, wheelRpm, ratio);
}

void BikeControl::FixedUpdate() {
  if (BikeControlsTap* tap = race_ ? race_->controlsTap.get() : nullptr) {
    // The tap is read before the step so its input applies at once. Gear requests from this read
    // are dropped, since shifting is done in Update.
    bool up = false, down = false;
    tap->Read(*this, up, down);
  }
  driving_.Step(Time::deltaTime());
}

void BikeControl::Update() {
  bool gearUp = Input::GetKeyDown(KeyCode::PageUp);
  bool gearDown = Input::GetKeyDown(KeyCode::PageDown);
  // The tap receives both key flags by reference and can change them before they are used.
  if (BikeControlsTap* tap = race_ ? race_->controlsTap.get() : nullptr) tap->Read(*this, gearUp, gearDown);
  if (!RaceIsPlaying(race_.get())) return;
  const float dt = Time::deltaTime();
  const BikeSetting& set = sceneRefs.bikeSetting;
  Vector3 pos = transform()->position();
  // Only movement along z counts, and riding backwards subtracts: 10 units forward add 4.17 m.
  distanceTravelled += (pos.z - lastPosition.z) * 0.41666666f;
  lastPosition = pos;

  if (activeControl && !set.automaticGear) {
    if (gearUp) ShiftUp();
    if (gearDown) ShiftDown();
  }

  const float frontSteer = wheels_.empty() ? 0.0f : wheels_[0].collider->steerAngle();
  steer2 = Mathf::LerpAngle(steer2, -(steer * set.maxSteerAngle), 8 * dt);
  // The lean grows with speed up to 100, so at 50 it aims for half the full angle. Both values
  // ease towards their targets, which smooths sudden steering.
  MotorRotation = Mathf::LerpAngle(MotorRotation, steer2 * set.maxTurn * Mathf::Clamp(speed / 100, 0.0f, 1.0f), 5 * dt);
  if (Transform* steerPart = set.bikeSteer.get())
    steerPart->setLocalRotation(SteerRotation * Quaternion::AngleAxis(frontSteer, Vector3::up()));

  const float ez = transform()->eulerAngles().z;
  // Picks the nearer of upright and upside down: a roll of 10 is corrected by 0 - 10 = -10, a roll
  // of 170 by 180 - 170 = 10.
  flipRotate = (ez > 90 && ez < 270) ? 180.0f : 0.0f;

  // Called before Wheelie is used below, so a change made there shows in the same frame.
  BikeNitro::WheelieStep(*this, set, dt);

  const float localZ = transform()->localEulerAngles().z;
  deltaRotation1 = Quaternion::Euler(-Wheelie, 0, flipRotate - localZ + MotorRotation);
  deltaRotation2 = Quaternion::Euler(0, 0, flipRotate - localZ);
  // The rigid body gets only the roll correction. Wheelie and lean go to the visible body, so they
  // do not tilt the colliders.
  if (Rigidbody* rb = rigidbody_.get()) rb->MoveRotation(rb->rotation() * deltaRotation2);
  if (Transform* main = set.MainBody.get()) main->setLocalRotation(deltaRotation1);
}

void BikeControl::LateUpdate() {
  // Comes before the playing test, so a release that falls due is handled even when the race is
  // not playing.
  feedback_.ReleaseHandWhenDue();
  if (!RaceIsPlaying(race_.get())) return;
  feedback_.HandAnimation();
}

// LateUpdate stops while the bike is disabled, so a hand release waiting on it is ended here.
void BikeControl::OnDisable() { feedback_.CancelHand(); }

}  // namespace vq
