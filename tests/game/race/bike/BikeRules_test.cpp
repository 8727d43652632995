// The bike's gearbox and nitro rules on a bare state, without a scene.
#include <gtest/gtest.h>

#include "game/race/bike/BikeGearbox.h"
#include "game/race/bike/BikeNitro.h"

namespace vq {
namespace {

// Calls the gearbox and nitro functions directly on a plain state and settings, with the time or
// time step passed in, so no engine or clock is needed. The functions keep their results in the
// state, which lets one call's outcome set up the next.
TEST(BikeRules, AGearChangeTooSoonOrPastTheEndIsRefusedAndChangesNothing) {
  BikeSetting set;  // automatic, gears reverse and 1..5
  BikeState s;
  s.currentGear = 1;
  ASSERT_TRUE(BikeGearbox::ShiftUp(s, set, 10));
  EXPECT_EQ(s.currentGear, 2);
  EXPECT_FLOAT_EQ(s.shiftDelay, 11);
  const BikeState before = s;
  EXPECT_FALSE(BikeGearbox::ShiftUp(s, set, 10.5f)) << "one second between changes up";
  // The delay set by a change up blocks both directions, not just another change up.
  EXPECT_FALSE(BikeGearbox::ShiftDown(s, set, 10.5f));
  EXPECT_EQ(s.currentGear, before.currentGear);
  EXPECT_EQ(s.shiftTime, before.shiftTime);
  // Time 20 is well past the delay of 11, so only the gear limit can refuse the next call.
  s.currentGear = 5;
  EXPECT_FALSE(BikeGearbox::ShiftUp(s, set, 20)) << "top gear";
  EXPECT_TRUE(BikeGearbox::ShiftDown(s, set, 20));
  EXPECT_FLOAT_EQ(s.shiftDelay, 20.1f) << "a change down waits a tenth of a second";

  struct Case {
    float rpm, accel, speed;
    bool brake;
    int gear;
    BikeGearbox::Choice choice;
  };
  using C = BikeGearbox::Choice;
  // The first case meets every condition for a change up; the next three each break one: throttle,
  // speed, brake. The last two show that low revs shift down from gear 2 but hold in gear 1.
  for (Case c : {Case{4001, 1, 11, false, 2, C::Up}, Case{4001, 0, 11, false, 2, C::Hold},
                 Case{4001, 1, 10, false, 2, C::Hold}, Case{4001, 1, 11, true, 2, C::Hold},
                 Case{1499, 0, 50, false, 2, C::Down}, Case{1499, 0, 50, false, 1, C::Hold}}) {
    SCOPED_TRACE(testing::Message() << c.rpm << " rpm, gear " << c.gear);
    BikeState t;
    t.motorRPM = c.rpm;
    t.accel = c.accel;
    t.speed = c.speed;
    t.isBrake = c.brake;
    t.currentGear = c.gear;
    EXPECT_EQ(BikeGearbox::Automatic(t, set), c.choice);
  }
}

TEST(BikeRules, NitroDrainsToEmptyThenFiresAgainOnlyOnceChargedPastTwenty) {
  BikeSetting set;
  BikeState s;
  s.currentGear = 3;
  s.speed = 120;
  s.shift = true;
  s.powerShift = 30;
  s.shifmotor = true;
  s.nitroLvl = 0;
  int steps = 0;
  // Each step drains 0.16, so 30 lasts about 188 steps; the cap keeps a nitro that never empties
  // from hanging the test.
  while (s.shifmotor && steps < 1000) {
    BikeNitro::Step(s, set, 0.02f);
    ++steps;
  }
  EXPECT_FLOAT_EQ(s.powerShift, 0);
  EXPECT_EQ(s.curTorque, set.bikePower) << "empty: the engine's own power";
  EXPECT_NEAR(static_cast<float>(steps) * 0.02f, 30.0f / 8 + 0.02f, 0.05f) << "8 a second drained at level 0";
  // Still held: it recharges, 2.5 a second, but stays off until the charge passes 20.
  BikeNitro::Step(s, set, 0.02f);
  EXPECT_FALSE(s.shifting);
  EXPECT_FLOAT_EQ(s.powerShift, 0.05f);
  s.powerShift = 20;
  BikeNitro::Step(s, set, 0.02f);
  EXPECT_FALSE(s.shifmotor) << "exactly 20 does not re-arm";
  // The step before still charged to 20.05, so this one re-arms, and the boost itself starts a
  // step later.
  BikeNitro::Step(s, set, 0.02f);
  EXPECT_TRUE(s.shifmotor);
  BikeNitro::Step(s, set, 0.02f);
  EXPECT_TRUE(s.shifting);
  EXPECT_EQ(s.curTorque, set.shiftPower);
  s.LimitForwardSpeed = 200;
  s.nitroLvl = 10;
  // Level 10 raises the limit by a tenth, from 200 to 220.
  EXPECT_FLOAT_EQ(BikeNitro::SpeedLimit(s), 200 * 1.1f);
}

}  // namespace
}  // namespace vq
