/*
 * Runs the crash simulation without a scene. A test calls Begin with poses, a velocity and a
 * falling side, advances time with Step, then reads the rider's and bike's poses. Ride repeats
 * fixed steps and folds what it sees into a Trace, so a test can judge a whole fall by its
 * extremes and its first moments of rest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/race/bike/CrashTumble.h"

namespace vq {
namespace {

constexpr float kDt = 1.0f / 60;

struct Trace {
  // The peak and lowest values start far outside any real height, so the first sample replaces
  // both. A time of -1 means rest was not seen.
  float riderPeak = -1e9f, riderLowest = 1e9f, restAt = -1, bikeStopAt = -1, sparkSeconds = 0;
  float maxSpin = 0;
};

// Samples are taken after each step, so the pose before the call is not recorded. The rest times
// come from elapsed(), which also counts steps made before this call.
Trace Ride(CrashTumble& c, float seconds) {
  Trace r;
  for (float t = 0; t < seconds; t += kDt) {
    c.Step(kDt);
    r.riderPeak = std::max(r.riderPeak, c.rider().position.y);
    r.riderLowest = std::min(r.riderLowest, c.rider().position.y);
    if (r.restAt < 0 && c.rider().resting) r.restAt = c.elapsed();
    if (r.bikeStopAt < 0 && c.bike().resting) r.bikeStopAt = c.elapsed();
    r.sparkSeconds += c.sparking() ? kDt : 0;
  }
  return r;
}

TEST(CrashTumble, TheRiderIsThrownAheadTumblesAndComesToRestOnTheRoad) {
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    CrashTumble c;
    const Vector3 seat{1.8f, 1.1f, 100};
    c.Begin({1.8f, 0.4f, 100}, Quaternion::identity(), {0, 0, 60}, seat, Quaternion::identity(), side);
    // Heels over head in the first moments.
    c.Step(0.25f);
    EXPECT_GT(Quaternion::Angle(c.rider().rotation, Quaternion::identity()), 45);
    const Trace r = Ride(c, 4);
    EXPECT_GT(r.riderPeak, seat.y + 0.3f) << "thrown up off the seat";
    EXPECT_GE(r.riderLowest, c.groundY + c.riderRestHeight - 1e-3f) << "never through the road";
    ASSERT_GT(r.restAt, 0) << "lies still in the end";
    EXPECT_LT(r.restAt, 3.5f);
    EXPECT_GT(c.rider().position.z, seat.z + 15) << "thrown on ahead";
    // Multiplying by side lets one check serve both falls: with side -1, a shift of -0.6 in x
    // becomes +0.6.
    EXPECT_GT(side * (c.rider().position.x - seat.x), 0.5f) << "and off to the falling side";
    EXPECT_NEAR(c.rider().position.y, c.groundY + c.riderRestHeight, 1e-3f);
    const Vector3 lie = c.rider().rotation * Vector3::forward();
    // Lying flat turns the body's forward axis nearly vertical, and fabs accepts face up as well
    // as face down.
    EXPECT_GT(std::fabs(lie.y), 0.9f) << "on his back or his front";
  }
}

TEST(CrashTumble, TheBikeFallsOnItsSideAndSlidesFurtherTheFasterItWas) {
  float slidSlow = 0, slidFast = 0;
  for (float speed : {25.0f, 90.0f}) {
    SCOPED_TRACE(speed);
    CrashTumble c;
    const Vector3 at{-5.4f, 0.4f, 200};
    c.Begin(at, Quaternion::identity(), {0, 0, speed}, at + Vector3{0, 0.8f, 0}, Quaternion::identity(), 1);
    // The ride is split so the lean can be read after 0.6 s. Its spark time is added back below,
    // because the second Trace starts from zero.
    const Trace first = Ride(c, 0.6f);
    const Vector3 up = c.bike().rotation * Vector3::up();
    EXPECT_LT(up.y, 0.3f) << "lying on its side";
    EXPECT_GT(up.x, 0.9f) << "towards the side it fell";
    Trace r = Ride(c, 6);
    r.sparkSeconds += first.sparkSeconds;
    ASSERT_GT(r.bikeStopAt, 0) << "slides to a stop";
    EXPECT_GT(r.sparkSeconds, 0.2f) << "sparking while it scrapes";
    EXPECT_FALSE(c.sparking()) << "and not once it lies still";
    EXPECT_NEAR(c.bike().position.x, at.x, 1e-3f) << "straight on along the road";
    EXPECT_NEAR(c.bike().position.y, at.y, 1e-3f);
    (speed < 50 ? slidSlow : slidFast) = c.bike().position.z - at.z;
  }
  EXPECT_GT(slidSlow, 2);
  // The speeds differ by a factor of 3.6, and the slide has to grow by more than 3.
  EXPECT_GT(slidFast, slidSlow * 3);
}

TEST(CrashTumble, NothingMovesBeforeItBeginsOrWithoutTime) {
  CrashTumble c;
  c.Step(0.5f);
  EXPECT_FALSE(c.started());
  EXPECT_FALSE(c.sparking());
  c.Begin({0, 0, 0}, Quaternion::identity(), {0, 0, 40}, {0, 1, 0}, Quaternion::identity(), -1);
  const Vector3 before = c.rider().position;
  c.Step(0);
  EXPECT_EQ(c.rider().position, before);
  EXPECT_EQ(c.elapsed(), 0);
}

}  // namespace
}  // namespace vq
