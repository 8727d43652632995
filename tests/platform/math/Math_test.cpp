/*
 * Checks rotations and scalar helpers against values worked out by hand. The rotation tests fix
 * the conventions that other code builds on: left-handed axes with y up, angles in degrees, and
 * Euler angles applied as roll, then pitch, then yaw. Results are compared within a tolerance
 * because sines and cosines do not come out exact.
 */
#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace vq {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps) << a.ToString() << " vs " << b.ToString();
  EXPECT_NEAR(a.y, b.y, eps) << a.ToString() << " vs " << b.ToString();
  EXPECT_NEAR(a.z, b.z, eps) << a.ToString() << " vs " << b.ToString();
}

TEST(QuaternionTest, KnownRotationsOfTheLeftHandedYUpFrame) {
  struct Case {
    Vector3 euler;
    Vector3 in, out;
  };
  const Case cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right turns forward to +x
      {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down turns forward to -y
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll left turns right to +y
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // roll first, then yaw: right becomes up
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},   // pitch first, then yaw: up leans to +x... via forward
  };
  // Rows with two angles pin the order. For (0, 90, 90) roll lifts right to up and yaw leaves it
  // there; yaw first would end at (0, 0, -1).
  for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
}

TEST(QuaternionTest, EulerAnglesRoundTripAndWrapInto0To360) {
  struct Case {
    Vector3 in, expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{45, 180, 5}, {45, 180, 5}},
      {{0, 0, -8}, {0, 0, 352}},
      {{100, 0, 0}, {80, 180, 180}},  // past straight down the same rotation reads the other way round
  };
  for (const Case& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    ExpectNear(e, c.expected);
    // The tolerance alone would let -0.0005 pass for 0, so the range is checked apart from it: 0
    // is allowed, 360 is not.
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
}

TEST(QuaternionTest, InverseSlerpLerpAndLookRotation) {
  Quaternion q = Quaternion::Euler(30, 60, 10);
  ExpectNear((Quaternion::Inverse(q) * q) * Vector3{1, 2, 3}, {1, 2, 3});
  Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0});
  ExpectNear(Quaternion::Slerp(a, b, 2.0f).eulerAngles(), {0, 90, 0});  // t clamped
  // Halfway between two rotations the straight blend and the spherical one agree, so 45 holds for
  // both. At other values of t they may differ.
  ExpectNear(Quaternion::Lerp(a, b, 0.5f).eulerAngles(), {0, 45, 0});
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
  ExpectNear(Quaternion::LookRotation({0, 0, -1}).eulerAngles(), {0, 180, 0});
  ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), {1, 0, 0});
}

TEST(MathfTest, ScalarHelpers) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 0.25f), 2.5f);
  // Wraps upwards for negative input, where fmod would give -1.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
  EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
  // Takes the short way across 0: 10 - 350 = -340, plus 360 is 20. An exact half turn, as with
  // 540, comes out as +180, not -180.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180);
  // Adds half of the short way to the start, 350 + 10, and does not wrap the result back to 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  // Stops at the target: a full step of 3 from 9 would overshoot to 12.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
  EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1);
  EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
}

}  // namespace
}  // namespace vq
