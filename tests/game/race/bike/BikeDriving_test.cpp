// The bike on a flat road at the fixed step: cruising minimum, stall recovery, top speeds, brakes,
// nitro, steering limits and the engine speed.
#include <cmath>
#include <cstdlib>

#include "BikeRig.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace vq::test {
namespace {

class BikeDriving : public BikeRig {
 protected:
  /// Lowest and highest speed over a stretch of riding.
  std::pair<float, float> SpeedRange(float seconds) {
    float lo = 1e9f, hi = -1e9f;
    // Takes a sample after every fixed step, so a brief dip or peak is not missed.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      Steps(1);
      lo = std::fmin(lo, bike->speed);
      hi = std::fmax(hi, bike->speed);
    }
    return {lo, hi};
  }
  float Yaw() const {
    // Angles come back as 0 to 360, so a slight left turn reads as 352; this turns it into -8 and
    // lets left and right be compared around zero.
    float y = bike->transform()->eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
};

TEST_F(BikeDriving, WithoutInputTheBikeHoldsItsCruisingMinimum) {
  struct Case {
    int mode;
    float minSpeed;
  };
  for (Case c : {Case{9901, 30}, Case{9902, 50}, Case{9903, 30}}) {
    SCOPED_TRACE(c.mode);
    // Set before SpawnBike, because the bike takes its minimum speed from the mode.
    mode = c.mode;
    SpawnBike();
    Steps(1);
    EXPECT_EQ(bike->minSpeed, c.minSpeed);
    EXPECT_NEAR(bike->speed, 1.25f * c.minSpeed, 0.5f);  // the start speed
    // The bike starts above its minimum, at 37.5 for 30, and needs time to slow down before the
    // range is taken.
    Seconds(8);
    auto [lo, hi] = SpeedRange(20);
    EXPECT_GT(lo, c.minSpeed - 4);
    EXPECT_LT(hi, c.minSpeed + 4);
    EXPECT_GT(bike->DistanceTravelled(), 0);
    // The step after Destroy lets the old bike go before the next case spawns one.
    Destroy(bike->gameObject());
    Steps(1);
  }
}

TEST_F(BikeDriving, AStalledBikeJumpsAheadAndRestarts) {
  SpawnBike();
  Seconds(2);
  const float z = bike->transform()->position().z;
  // Below half the minimum counts as stalled. With a minimum of 30 this sets 12, under the limit
  // of 15; the later 0.55 sets 16.5, just above it.
  SetSpeed(0.4f * bike->minSpeed);
  Steps(1);
  EXPECT_NEAR(bike->transform()->position().z, z + 30, 1.0f);
  EXPECT_NEAR(bike->rigidbody()->velocity().z * 1.5f, 1.25f * bike->minSpeed, 0.5f);
  EXPECT_EQ(bike->currentGear, 1);

  // Just above half the minimum the bike is only pushed back up to speed.
  Seconds(3);
  const float z2 = bike->transform()->position().z;
  SetSpeed(0.55f * bike->minSpeed);
  Steps(1);
  // One step at such a low speed covers well under a unit, so a gain of less than 2 rules out the
  // jump of 30.
  EXPECT_LT(bike->transform()->position().z, z2 + 2);
}

TEST_F(BikeDriving, ThrottleTopSpeedIsHeldBetweenNinetyAndAHundredPercentOfTheLimit) {
  SpawnBike();
  bike->isThrottle = true;
  Seconds(40);
  auto [lo, hi] = SpeedRange(10);
  const float limit = bike->LimitForwardSpeed;
  EXPECT_FLOAT_EQ(limit, 148);
  // The speed may swing between the two bounds: with a limit of 148 they are about 131 and 149.
  EXPECT_GT(lo, 0.9f * limit - 2);
  EXPECT_LT(hi, limit + 1);
  EXPECT_GE(bike->currentGear, 4);
}

TEST_F(BikeDriving, NitroRaisesTheTopSpeedByFivePercentPlusHalfAPercentALevel) {
  for (int level : {1, 10}) {
    SCOPED_TRACE(level);
    values = SparrowValues(1, level);
    SpawnBike();
    bike->isThrottle = true;
    Seconds(40);
    bike->shift = true;
    // Level 1 raises the limit by 5.5 % and level 10 by 10 %: 148 becomes about 156 and 163.
    const float boosted = bike->LimitForwardSpeed * (1.05f + 0.005f * static_cast<float>(level));
    float hi = 0;
    // Stops early when the reserve is empty, as the raised limit holds only while nitro burns.
    for (int i = 0; i < 300 && bike->powerShift > 0; ++i) {
      Steps(1);
      hi = std::fmax(hi, bike->speed);
    }
    // The push now runs to 90 % of the raised limit, the engine to all of it.
    EXPECT_GT(hi, 0.9f * boosted - 2);
    // Compared with 90 % of the plain limit, the point up to which the push reaches without nitro.
    EXPECT_GT(hi, 0.9f * bike->LimitForwardSpeed + 3);
    EXPECT_LT(hi, boosted + 1);
    Destroy(bike->gameObject());
    Steps(1);
  }
}

TEST_F(BikeDriving, BrakePushActsOnlyAboveThirtyAndTheMinimumStillDrives) {
  SpawnBike();
  bike->isThrottle = true;
  Seconds(15);
  bike->isThrottle = false;
  const float fast = bike->speed;
  ASSERT_GT(fast, 90);
  bike->isBrake = true;
  Seconds(0.5f);
  // 3150 × 0.01 units/s² for half a second is 23.6 km/h off by the push alone.
  EXPECT_LT(bike->speed, fast - 23);
  Seconds(10);
  auto [lo, hi] = SpeedRange(5);
  EXPECT_GT(lo, 0.5f * bike->minSpeed);  // no stall jump: the wheel is driven back up to speed
  EXPECT_LT(hi, 33);
}

TEST_F(BikeDriving, NitroReserveLastsLongerAtHigherLevels) {
  struct Case {
    int level;
    float seconds;  // 100 / (2 × (8 − 0.3 × level))
  };
  for (Case c : {Case{1, 100.0f / 15.4f}, Case{10, 10.0f}}) {
    SCOPED_TRACE(c.level);
    values = SparrowValues(1, c.level);
    SpawnBike();
    Seconds(1);
    SetSpeed(100);
    bike->sceneRefs.bikeSetting.automaticGear = false;  // hold gear 3 whatever the revs do
    bike->NeutralGear = false;
    bike->currentGear = 3;
    bike->powerShift = 100;
    bike->shifmotor = true;
    bike->shift = true;
    bike->isThrottle = true;
    int steps = 0;
    // The step limit ends the loop if the reserve never drains.
    while (bike->powerShift > 0 && steps < 1000) {
      Steps(1);
      ++steps;
      ASSERT_TRUE(bike->Shifting());
    }
    // The tolerance is one and a half steps of 0.02 s, since the reserve can only be seen empty at
    // the end of a step.
    EXPECT_NEAR(static_cast<float>(steps) * 0.02f, c.seconds, 0.03f);
    Steps(2);
    EXPECT_FALSE(bike->Shifting());
    EXPECT_FALSE(bike->shifmotor);
    // It cannot restart before the reserve is back above 20 (at 5 per second: 4 seconds).
    Seconds(3.8f);
    // 3.8 s at 5 per second gives 19, just under 20. The 0.6 s that follow bring it to about 22,
    // and the button, still held, lights the nitro again.
    EXPECT_FALSE(bike->Shifting());
    Seconds(0.6f);
    EXPECT_TRUE(bike->Shifting());
    Destroy(bike->gameObject());
    Steps(1);
  }
}

TEST_F(BikeDriving, NitroDoesNothingAtSixtyOrInFirstGear) {
  SpawnBike();
  Seconds(1);
  bike->powerShift = 100;
  bike->shifmotor = true;
  bike->shift = true;
  Steps(1);  // 37 km/h in gear 1
  EXPECT_FALSE(bike->Shifting());
  // Refused nitro must not use up any of the reserve either.
  EXPECT_FLOAT_EQ(bike->powerShift, 100);
}

TEST_F(BikeDriving, NitroLiftsTheFrontWheel) {
  SpawnBike();
  bike->isThrottle = true;
  // Brings the bike past 60 and out of first gear, without which nitro would not start.
  Seconds(12);
  bike->powerShift = 100;
  bike->shifmotor = true;
  bike->shift = true;
  Seconds(1);
  EXPECT_EQ(bike->shiftingStage, 1);
  EXPECT_NEAR(bike->Wheelie, 6, 0.2f);
  Seconds(2);
  EXPECT_EQ(bike->shiftingStage, 2);
  // Angles run from 0 to 360, so a nose raised by 10 degrees reads as 350 and not as -10.
  EXPECT_GT(bike->sceneRefs.bikeSetting.MainBody->localEulerAngles().x, 300);  // nose up
  bike->shift = false;
  Seconds(1);
  EXPECT_EQ(bike->Wheelie, 0);
  EXPECT_EQ(bike->shiftingStage, 0);
}

TEST_F(BikeDriving, SteeringIntoAHeadingPastEightDegreesIsHeldThere) {
  SpawnBike();
  bike->isThrottle = true;
  Seconds(6);
  bike->isThrottle = false;
  Rigidbody* rb = bike->rigidbody();
  // Puts the bike on a given heading at an unchanged speed and runs one step. Body and transform
  // both get the rotation and the velocity is turned with them, so the step starts from a
  // consistent state. The steering is written to steerAmount and to steer, so that it acts in full
  // at once rather than building up.
  auto turn = [&](float yaw, float steer) {
    Quaternion q = Quaternion::Euler(0, yaw, 0);
    rb->setRotation(q);
    bike->transform()->setRotation(q);
    Vector3 v = rb->velocity();
    rb->setVelocity(q * Vector3{0, 0, v.magnitude()});
    bike->steerAmount = steer;
    bike->steer = steer;
    Steps(1);
  };
  turn(12, 1);
  EXPECT_NEAR(Yaw(), 8, 0.5f);
  Vector3 v = rb->velocity();
  // The sideways part of the velocity is limited along with the heading: 0.105 is about 6 degrees,
  // while an unchanged heading of 12 degrees would give 0.21.
  EXPECT_LE(std::fabs(v.x), 0.105f * std::fabs(v.z));

  turn(-12, -1);
  EXPECT_NEAR(Yaw(), -8, 0.5f);

  // Steering back out of the heading is never limited.
  turn(12, -1);
  EXPECT_GT(Yaw(), 10);
}

TEST_F(BikeDriving, ReleasedSteeringTurnsTheBikeBackToTheRoad) {
  SpawnBike();
  Seconds(2);
  Rigidbody* rb = bike->rigidbody();
  struct Case {
    float yaw, frontSteer;
  };
  // Within half a degree the wheel stays straight; beyond that it steers against the yaw by the
  // same angle, so a yaw of 5 gives -5.
  for (Case c : {Case{0.5f, 0}, Case{5, -5}, Case{-5, 5}}) {
    SCOPED_TRACE(c.yaw);
    Quaternion q = Quaternion::Euler(0, c.yaw, 0);
    rb->setRotation(q);
    bike->transform()->setRotation(q);
    bike->steerAmount = 0;
    Steps(1);
    EXPECT_NEAR(bike->wheels()[0].collider->steerAngle(), c.frontSteer, 0.3f);
  }
  // Starts from the last case, a heading of -5, and checks that the wheel angles really bring the
  // bike back.
  Seconds(5);
  EXPECT_NEAR(Yaw(), 0, 1.5f);
}

TEST_F(BikeDriving, SteeringTurnsLessAtSpeedAndLeansTheBody) {
  SpawnBike();
  bike->steerAmount = 1;
  Seconds(0.4f);
  const float slowAngle = bike->wheels()[0].collider->steerAngle();
  bike->steerAmount = 0;
  bike->isThrottle = true;
  Seconds(25);
  ASSERT_GT(bike->speed, 110);
  bike->steerAmount = 1;
  // A moment for the steering to build up, short enough that the speed hardly changes.
  Steps(10);
  // At 120 km/h the rule below gives 30 / 4 = 7.5 degrees; from 150 km/h on it stays at 6.
  const float fastAngle = bike->wheels()[0].collider->steerAngle();
  EXPECT_GT(slowAngle, 20);
  // The lock shrinks with speed: a fifth of it from 150 km/h, 30 / (speed / 30) below.
  EXPECT_NEAR(fastAngle, 30.0f / (std::fmin(bike->speed, 150.0f) / 30.0f), 0.6f);
  Seconds(1);
  EXPECT_LT(bike->MotorRotation, -20);  // leaning right into a right turn
  EXPECT_GT(bike->transform()->position().x, 0.5f);
}

TEST_F(BikeDriving, StaysUprightAndStraightAtThreeHundred) {
  BikeDesign design = content::BikeLooks().back().design;
  values = SparrowValues(10, 10);
  // The third entry sets the speed limit: 212 plus 10 levels of 4.8 makes 260.
  values.attrInit = {0, 30, 212, 0, 5200, 0};
  values.attrAdd = {0, 1.4f, 4.8f, 0, 240, 0};
  SpawnBike(false, design);
  bike->isThrottle = true;
  Seconds(45);
  bike->powerShift = 100;
  bike->shifmotor = true;
  bike->shift = true;
  float hi = 0, maxRoll = 0, maxX = 0;
  const float x0 = bike->transform()->position().x;
  for (int i = 0; i < 300; ++i) {
    Steps(1);
    hi = std::fmax(hi, bike->speed);
    float roll = bike->transform()->eulerAngles().z;
    // A lean to either side counts the same: a roll of 358 is read as 2.
    maxRoll = std::fmax(maxRoll, std::fmin(roll, 360 - roll));
    maxX = std::fmax(maxX, std::fabs(bike->transform()->position().x - x0));
    // Setting PROBE in the environment prints the ride every 20 steps; it has no effect on the
    // checks.
    if (getenv("PROBE") && i % 20 == 0)
      printf("speed %.1f x %.3f yaw %.3f roll %.2f wheelie %.1f grounded %d\n", bike->speed, bike->transform()->position().x,
             bike->transform()->eulerAngles().y, bike->transform()->eulerAngles().z, bike->Wheelie, bike->grounded);
  }
  EXPECT_GT(hi, 0.9f * 286 - 4);  // level 10: limit 260, nitro 10 raises it by 10 %
  EXPECT_LT(maxRoll, 1);
  EXPECT_LT(maxX, 0.3f);  // no weave at full speed
  EXPECT_TRUE(bike->grounded || bike->Wheelie > 0);
}

TEST_F(BikeDriving, HandlingLevelsSharpenTheSteeringByTwoPercentEach) {
  float angle[2] = {0, 0};
  int i = 0;
  for (int level : {1, 10}) {
    values = SparrowValues(1);
    // Only the entry for handling differs between the two bikes, so the wheel angles differ for no
    // other reason.
    values.levels[3] = level;
    SpawnBike();
    Seconds(1);
    bike->steerAmount = 1;
    // The same number of steps for both bikes, so that the angles are read at the same point while
    // the steering builds up.
    Steps(12);
    angle[i++] = bike->wheels()[0].collider->steerAngle();
    Destroy(bike->gameObject());
    Steps(1);
  }
  EXPECT_GT(angle[0], 0);
  // From level 1 to level 10 there are nine steps of 2 %, hence 1.18.
  EXPECT_NEAR(angle[1] / angle[0], 1.18f, 0.03f);
}

TEST(BikeEngine, EngineSpeedIsSmoothedAndCappedAt5500) {
  struct Case {
    float rpm, wheel, ratio, expect;
  };
  // The new value is 0.8 of the old plus 0.2 of wheel × ratio, taken without its sign: 0.8 × 5000
  // + 0.2 × 6300 = 5260, and a ratio of -10 gives 0.2 × 5000 = 1000. A result above 5500 falls
  // back to 5200: the second case would reach 6120. The last case ends at 5499.8, just under the
  // cap, and is kept.
  for (Case c : {Case{5000, 700, 9, 5260}, Case{5400, 1000, 9, 5200}, Case{0, 500, -10, 1000},
                 Case{5500, 611, 9, 5499.8f}}) {
    EXPECT_NEAR(BikeControl::NextMotorRPM(c.rpm, c.wheel, c.ratio), c.expect, 0.5f) << c.rpm << " " << c.wheel;
  }
}

}  // namespace
}  // namespace vq::test
