/*
 * Moves the bike on by one physics step, with all its state kept on the bike controller. Step
 * brings speed, steering, throttle and gear up to date and applies the push and brake forces, then
 * walks the wheels twice. The first pass gathers the driven wheels' rpm, from which engine speed
 * and torque are worked out; the second hands that torque to the wheels and steers them. The
 * passes can't be merged, because the torque depends on the sample of every driven wheel.
 */
#include "game/race/bike/BikeDriving.h"

#include <cmath>

#include "game/common/CommonUtil.h"
#include "game/race/RaceContext.h"
#include "game/race/bike/BikeCamera.h"
#include "game/race/bike/BikeControl.h"
#include "game/race/bike/BikeGearbox.h"
#include "game/race/bike/BikeNitro.h"
#include "game/race/bike/SkidMarks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleSystem.h"

namespace vq {
namespace {
constexpr int kBrake = 4;

// Expects an angle from 0 to 360 and makes it signed: 350 becomes -10.
float Wrap180(float a) { return a > 180 ? a - 360 : a; }
}  // namespace

float BikeDriving::HandlingFactor(int handleLvl) {
  const int level = Mathf::Clamp(handleLvl, 1, 10);
  return 1.0f + 0.02f * static_cast<float>(level - 1);
}

bool BikeDriving::CanDrive() const {
  return bike_.rigidbody_ && !bike_.wheels_.empty() && RaceIsPlaying(bike_.race_.get());
}

// The blink flips immuneInvisible every 0.25 s; true means shown, since the flag goes straight
// into SetVisible.
void BikeDriving::StepImmunity(float dt) {
  BikeControl& b = bike_;
  if (b.immuneCd <= 0) return;
  b.immuneCd -= dt;
  if (b.immuneInvisibleCd > 0) b.immuneInvisibleCd -= dt;
  if (b.immuneInvisibleCd <= 0) {
    b.immuneInvisible = !b.immuneInvisible;
    CommonUtil::SetVisible(b.gameObject(), b.immuneInvisible);
    b.immuneInvisibleCd = 0.25f;
  }
  if (b.immuneCd < 0) {
    b.immuneInvisible = true;
    CommonUtil::SetVisible(b.gameObject(), true);
    // Showing every renderer would bring back the rider in the rider's-eye view.
    if (BikeCamera* cam = FindObjectOfType<BikeCamera>()) cam->OnChooseCameraSwitch();
  }
}

void BikeDriving::Step(float dt) {
  if (!CanDrive()) return;
  BikeControl& b = bike_;
  Rigidbody& rb = *b.rigidbody_.get();
  const BikeSetting& set = b.sceneRefs.bikeSetting;
  StepImmunity(dt);

  b.speed = 1.5f * rb.velocity().magnitude();
  // Below half of minSpeed the bike is set 30 units further on and the step ends here, so no force
  // or torque worked out from the stalled state reaches it.
  if (b.speed < 0.5f * b.minSpeed) {
    Vector3 p = rb.position() + Vector3::forward() * 30.0f;
    rb.setPosition(p);
    b.transform()->setPosition(p);
    b.InitSpeed();
    return;
  }

  rb.setConstraints(rb.constraints() | RigidbodyConstraints::FreezeRotationZ);
  // Set anew each step because the airborne branch of FirstWheelPass moves the centre of mass.
  rb.setCenterOfMass(set.shiftCentre);
  b.steer = Mathf::MoveTowards(b.steer, b.steerAmount, 0.1f);
  b.accel = (b.isThrottle || b.shifting) ? 1.0f : 0.0f;
  b.feedback_.BrakeLights();

  if (set.automaticGear) {
    switch (BikeGearbox::Automatic(b, set)) {
      case BikeGearbox::Choice::Up: b.ShiftUp(); break;
      case BikeGearbox::Choice::Down: b.ShiftDown(); break;
      case BikeGearbox::Choice::Hold: break;
    }
  }

  if (b.speed < 1) b.Backward = true;
  // speed is a magnitude, so the throttle is turned negative only with a negative reverse ratio:
  // gears[0] of -10 makes the test speed < 100.
  if (b.currentGear != 0)
    b.Backward = false;
  else if (b.Backward && b.speed < -10 * set.gears[0])
    b.accel = -b.accel;

  b.wantedRPM = 0.9f * b.wantedRPM + 0.1f * 5500.0f * b.accel;

  // Taken before this step's BikeNitro::Step, which runs in the first wheel pass, so it goes by
  // the shifting flag left from the step before.
  const float limit = BikeNitro::SpeedLimit(b);
  b.feedback_.MotionBlurStep();

  if ((b.accel > 0 || b.shifting) && b.speed < 0.9f * limit)
    rb.AddForce(Vector3::forward() * BikeNitro::PushAcceleration(b), ForceMode::Acceleration);
  if (b.isBrake && b.speed > 30)
    rb.AddForce(Vector3::back() * (b.AttrValue(kBrake, b.brakeLvl) * 0.01f), ForceMode::Acceleration);

  float rpmSum = 0;
  int rpmCount = 0;
  for (size_t i = 0; i < b.wheels_.size(); ++i) FirstWheelPass(b.wheels_[i], i, dt, rpmSum, rpmCount);

  const float r = rpmCount >= 2 ? rpmSum / static_cast<float>(rpmCount) : rpmSum;
  const float ratio = set.gears[static_cast<size_t>(b.currentGear)];
  b.motorRPM = BikeGearbox::NextMotorRPM(b.motorRPM, r, ratio);
  const float torque = BikeGearbox::Torque(b, ratio);

  for (WheelComponent& w : b.wheels_) SecondWheelPass(w, limit, torque, dt);
  b.feedback_.EngineSound();
}

void BikeDriving::FirstWheelPass(WheelComponent& w, size_t index, float dt, float& rpmSum, int& rpmCount) {
  BikeControl& b = bike_;
  Rigidbody& rb = *b.rigidbody_.get();
  const BikeSetting& set = b.sceneRefs.bikeSetting;
  WheelCollider& col = *w.collider.get();
  if (w.drive) {
    float sample;
    // Neutral, and braking in a low gear, don't use the wheel's real rpm: full throttle feeds in 2
    // * idleRPM in neutral and idleRPM under brake.
    if (b.NeutralGear)
      sample = b.accel * 2 * set.idleRPM;
    else if (b.isBrake && b.currentGear <= 1)
      sample = b.accel * set.idleRPM;
    else
      sample = col.rpm();
    rpmSum += sample;
    ++rpmCount;
  }
  col.setEnabled(true);
  if (Collider* meshCollider = w.wheel->gameObject()->GetComponent<Collider>()) meshCollider->setEnabled(false);

  if (!b.isBrake && b.accel >= 0) {
    col.setBrakeTorque(b.accel == 0 ? 3000.0f : 0.0f);
    b.slip = Mathf::Lerp(b.slip, 1, 0.02f);
    b.w_rotate = w.rotation;
  } else {
    b.wantedRPM = 0;
    b.slip = 1;
    col.setBrakeTorque(set.brakePower);
    // w_rotate holds the last angle rolled without brake; putting it back each step makes the
    // wheel look locked.
    w.rotation = b.w_rotate;
  }
  if (w.drive) {
    WheelFrictionCurve f = col.forwardFriction();
    f.stiffness = set.stiffness / b.slip;
    col.setForwardFriction(f);
    WheelFrictionCurve sf = col.sidewaysFriction();
    sf.stiffness = set.stiffness / b.slip;
    col.setSidewaysFriction(sf);
  }

  // Called once per wheel, so with two wheels the nitro drains or refills by two dt a step.
  BikeNitro::Step(b, set, dt);
  b.feedback_.NitroEffects(dt);

  w.rotation = Mathf::Repeat(w.rotation + col.rpm() * dt * 360.0f / 60.0f, 360.0f);
  w.wheel->setLocalRotation(Quaternion::Euler(w.rotation, 0, 0));

  WheelHit hit;
  // Wheel 0 counts as lifted during a wheelie even while its collider still touches.
  bool touching = col.GetGroundHit(hit) && !(index == 0 && b.Wheelie != 0);
  SkidMarks* skid = col.GetComponent<SkidMarks>();
  if (touching) {
    b.feedback_.SurfaceEffects(w, index, dt);
    b.feedback_.Suspension(w, true);
    rb.setAngularDrag(10);
    b.grounded = true;
    if (skid) skid->setEnabled(true);
  } else {
    b.grounded = false;
    if (skid) skid->setEnabled(false);
    b.feedback_.StopSurfaceEffects(index);
    b.feedback_.Suspension(w, false);
    bool anyGrounded = false;
    for (const WheelComponent& o : b.wheels_) anyGrounded = anyGrounded || o.collider->isGrounded();
    if (!anyGrounded) {
      rb.setCenterOfMass({0, 0.2f, 0});
      rb.setAngularDrag(1);
      rb.AddForce({0, -10000, 0}, ForceMode::Force);
    }
  }
}

void BikeDriving::SecondWheelPass(WheelComponent& w, float limit, float torque, float dt) {
  BikeControl& b = bike_;
  Rigidbody& rb = *b.rigidbody_.get();
  const BikeSetting& set = b.sceneRefs.bikeSetting;
  WheelCollider& col = *w.collider.get();
  if (w.drive) {
    if (std::fabs(col.rpm()) > std::fabs(b.wantedRPM)) {
      col.setMotorTorque(0);
    } else if (b.isBrake || b.accel == 0 || b.NeutralGear) {
      col.setMotorTorque(0);
    } else if ((b.speed < limit && b.currentGear > 0) || (b.speed < set.LimitBackwardSpeed && b.currentGear == 0)) {
      // Carrying over 0.9 of the last torque builds it up: a steady 100 gives 100, 190, 271 and
      // nears 1000.
      col.setMotorTorque(torque + 0.9f * col.motorTorque());
    } else {
      col.setMotorTorque(0);
      col.setBrakeTorque(2000);
    }
    // Overrides the choice above, brake included, so a driven wheel pulls the bike back up to
    // minSpeed.
    if (b.speed < b.minSpeed) {
      col.setMotorTorque(5000);
      col.setBrakeTorque(0);
      if (b.currentGear <= 0) b.ShiftUp();
    }
  }

  const float yaw = Wrap180(b.transform()->eulerAngles().y);
  const float lock = set.maxSteerAngle;
  // Steering narrows with speed: for a lock of 30 the factor is 1 up to speed 30 and 5 from 150
  // on, leaving a fifth of the angle.
  const float factor = Mathf::Clamp(Mathf::Min(b.speed, 150) / lock, 1.0f, lock);
  if (std::fabs(b.steerAmount) >= 0.1f) {
    const float angle = b.steer * w.maxSteer / factor * HandlingFactor(b.handleLvl);
    col.setSteerAngle(angle);
    if ((angle > 0 && yaw > 0) || (angle < 0 && yaw < 0)) {
      // Turning further from straight ahead stops at 8 degrees, set on transform and body alike.
      // Sideways speed is then cut to a tenth of v.z: 8 beside 50 becomes 5.
      if (std::fabs(yaw) > 8) {
        Quaternion q = b.transform()->rotation();
        Quaternion held = Quaternion::Euler(q.x, yaw > 0 ? 8.0f : -8.0f, q.z);
        b.transform()->setRotation(held);
        rb.setRotation(held);
        Vector3 v = rb.velocity();
        if (std::fabs(v.x) > std::fabs(0.1f * v.z)) {
          v.x = std::copysign(std::fabs(0.1f * v.z), v.x);
          rb.setVelocity(v);
        }
      } else if (std::fabs(yaw) > 6) {
        col.setSteerAngle(Mathf::Lerp(angle, 0, -0.02f * angle));
      }
    }
  } else if (w.maxSteer > 1) {
    // Without steering input the wheel turns against the yaw, 5 degrees giving -5, so the bike
    // straightens itself.
    col.setSteerAngle(std::fabs(yaw) > 1 ? -yaw : 0.0f);
  }

  Vector3 v = rb.velocity();
  // Sideways drift that the input doesn't ask for fades by 2 % per wheel pass; with no input this
  // holds for both directions.
  if ((b.steerAmount < 0.01f && v.x > 0) || (b.steerAmount > -0.01f && v.x < 0)) {
    v.x = Mathf::Lerp(v.x, 0, 0.02f);
    rb.setVelocity(v);
  }
  b.feedback_.TurnSignals(dt);
}

}  // namespace vq
