#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

namespace vq::test {
namespace {

// The bike's layout: a narrow body with its roll frozen, two wheels on its centre plane, the
// bike's wheel settings (radius 0.3, mass 1000, travel 0.2, spring 35000, damper 4000) and its
// friction curves.
struct TestBike {
  Rigidbody* body;
  WheelCollider* front;
  WheelCollider* back;
  static constexpr float kMass = 200;
  static constexpr float kSpring = 35000;
  static constexpr float kTravel = 0.2f;
  static constexpr float kRadius = 0.3f;
};

class Wheels : public PhysicsTest {
 protected:
  static WheelCollider* AddWheel(GameObject* bike, const char* name, float z) {
    GameObject* w = GameObject::Create(name, bike->transform());
    w->transform()->setLocalPosition({0, -0.05f, z});
    auto* wc = w->AddComponent<WheelCollider>();
    wc->setSuspensionDistance(TestBike::kTravel);
    JointSpring js = wc->suspensionSpring();
    js.spring = TestBike::kSpring;
    js.damper = 4000;
    wc->setSuspensionSpring(js);
    wc->setRadius(TestBike::kRadius);
    wc->setMass(1000);
    WheelFrictionCurve fwd = wc->forwardFriction();
    fwd.extremumSlip = 0.4f;
    fwd.asymptoteSlip = 0.8f;
    fwd.asymptoteValue = 0.5f;
    fwd.stiffness = 1;
    wc->setForwardFriction(fwd);
    WheelFrictionCurve side = wc->sidewaysFriction();
    side.extremumSlip = 0.2f;
    side.asymptoteSlip = 0.5f;
    side.asymptoteValue = 0.75f;
    side.stiffness = 1;
    wc->setSidewaysFriction(side);
    return wc;
  }
  TestBike Bike(Vector3 pos = {0, 0.45f, 0}) {
    GameObject* go = GameObject::Create("Bike");
    go->transform()->setPosition(pos);
    TestBike b{};
    b.body = go->AddComponent<Rigidbody>();
    b.body->setMass(TestBike::kMass);
    b.body->setConstraints(RigidbodyConstraints::FreezeRotationZ);
    go->AddComponent<BoxCollider>()->setSize({0.4f, 0.5f, 1.6f});
    b.front = AddWheel(go, "Front", 0.7f);
    b.back = AddWheel(go, "Back", -0.7f);
    return b;
  }
  // Compression of a wheel below its spring's relaxed point, from its pose.
  static float CompressionPastRelaxed(WheelCollider* w) {
    Vector3 pos;
    Quaternion q;
    w->GetWorldPose(pos, q);
    float top = w->transform()->position().y;
    float extension = top - pos.y;
    float relaxed = (1 - w->suspensionSpring().targetPosition) * w->suspensionDistance();
    return (w->suspensionDistance() - extension) - relaxed;
  }
  static float RollingRpm(float speed) { return speed / (2 * Mathf::PI * TestBike::kRadius) * 60; }
};

TEST_F(Wheels, FrictionCurvePassesThroughItsPointsSmoothly) {
  WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), -1.0f);
  float prev = 0;
  for (float s = 0.01f; s <= 0.4f; s += 0.01f) {
    EXPECT_GT(c.Evaluate(s), prev);  // rises to the extremum
    prev = c.Evaluate(s);
  }
  for (float s = 0.41f; s <= 0.8f; s += 0.01f) {
    EXPECT_LT(c.Evaluate(s), prev + 1e-6f);  // falls to the asymptote
    prev = c.Evaluate(s);
  }
  // No kinks: slopes either side of the extremum and the asymptote agree (both flat).
  for (float x : {0.4f, 0.8f}) {
    float left = (c.Evaluate(x) - c.Evaluate(x - 1e-3f)) / 1e-3f;
    float right = (c.Evaluate(x + 1e-3f) - c.Evaluate(x)) / 1e-3f;
    EXPECT_NEAR(left, right, 0.02f) << x;
  }
}

TEST_F(Wheels, AtRestTheSpringCompressesByWeightOverStiffness) {
  Ground();
  TestBike b = Bike();
  Seconds(3);
  ASSERT_TRUE(b.front->isGrounded());
  ASSERT_TRUE(b.back->isGrounded());
  float expected = TestBike::kMass * 9.81f / 2 / TestBike::kSpring;  // each wheel carries half
  EXPECT_NEAR(CompressionPastRelaxed(b.front), expected, 0.05f * expected);
  EXPECT_NEAR(CompressionPastRelaxed(b.back), expected, 0.05f * expected);
  WheelHit hf, hb;
  ASSERT_TRUE(b.front->GetGroundHit(hf));
  ASSERT_TRUE(b.back->GetGroundHit(hb));
  EXPECT_NEAR(hf.force + hb.force, TestBike::kMass * 9.81f, 0.02f * TestBike::kMass * 9.81f);
  EXPECT_NEAR(hf.point.y, 0, 1e-3f);
  EXPECT_GT(hf.normal.y, 0.999f);
  EXPECT_NE(hf.collider, nullptr);
  EXPECT_LT(b.body->velocity().magnitude(), 0.01f);
  EXPECT_NEAR(b.body->rotation().eulerAngles().z, 0, 1e-3f);
  // Resting wheel pose: hanging below its mount, upright.
  Vector3 pos;
  Quaternion q;
  b.back->GetWorldPose(pos, q);
  EXPECT_NEAR(pos.y, TestBike::kRadius, 2e-3f);
}

TEST_F(Wheels, MotorTorqueAcceleratesAndRpmFollowsRollingSpeed) {
  Ground(500);
  TestBike b = Bike();
  Seconds(1);
  b.back->setMotorTorque(600);
  float lastZ = b.body->velocity().z;
  for (int i = 0; i < 6; ++i) {
    Seconds(0.5f);
    EXPECT_GT(b.body->velocity().z, lastZ + 0.2f) << "half-second " << i;
    lastZ = b.body->velocity().z;
  }
  EXPECT_GT(b.back->rpm(), 0);
  WheelHit h;
  ASSERT_TRUE(b.back->GetGroundHit(h));
  EXPECT_LT(h.forwardSlip, 0);  // a driven wheel spins faster than the ground

  // Coasting, neither wheel slips: rpm is the rolling speed. (Heavy wheels take a while to settle.)
  b.back->setMotorTorque(0);
  Seconds(4);
  float speed = b.body->velocity().z;
  EXPECT_GT(speed, 3);
  EXPECT_NEAR(b.front->rpm(), RollingRpm(speed), 0.02f * RollingRpm(speed));
  EXPECT_NEAR(b.back->rpm(), RollingRpm(speed), 0.02f * RollingRpm(speed));
  ASSERT_TRUE(b.front->GetGroundHit(h));
  EXPECT_LT(std::fabs(h.forwardSlip), 0.02f);
  EXPECT_LT(std::fabs(b.body->velocity().x), 0.01f);  // straight ahead
}

TEST_F(Wheels, BrakeTorqueStopsIt) {
  Ground(500);
  TestBike b = Bike();
  Seconds(0.5f);
  // Heavy wheels (1000 kg each) take up most of a kick while they spin up.
  b.body->setVelocity({0, 0, 30});
  Seconds(2);
  ASSERT_GT(b.body->velocity().z, 4);
  b.front->setBrakeTorque(3000);
  b.back->setBrakeTorque(3000);
  Seconds(0.2f);
  WheelHit h;
  ASSERT_TRUE(b.back->GetGroundHit(h));
  EXPECT_GT(h.forwardSlip, 0);  // braking slip is positive
  Seconds(5);
  // Both braked wheels together must not overshoot the stop and rattle back and forth.
  for (int i = 0; i < 3; ++i) {
    Steps(1);
    EXPECT_LT(b.body->velocity().magnitude(), 0.01f);
  }
  EXPECT_LT(b.body->velocity().magnitude(), 0.05f);
  EXPECT_LT(std::fabs(b.back->rpm()), 1.0f);
  // Held by the brakes, it stays stopped.
  float z = b.body->position().z;
  Seconds(1);
  EXPECT_NEAR(b.body->position().z, z, 0.01f);
}

TEST_F(Wheels, SteeringAtSpeedSlipsSidewaysAndTurns) {
  Ground(500);
  TestBike b = Bike();
  Seconds(0.5f);
  b.body->setVelocity({0, 0, 15});
  b.back->setMotorTorque(300);
  Seconds(0.5f);
  WheelHit h;
  ASSERT_TRUE(b.front->GetGroundHit(h));
  EXPECT_LT(std::fabs(h.sidewaysSlip), 0.01f);
  b.front->setSteerAngle(10);  // to the right
  Seconds(0.1f);
  ASSERT_TRUE(b.front->GetGroundHit(h));
  EXPECT_GT(std::fabs(h.sidewaysSlip), 0.02f);
  Seconds(0.5f);
  EXPECT_GT(b.body->velocity().x, 0.5f);                       // heading off to the right
  EXPECT_GT(b.body->rotation().eulerAngles().y, 2.0f);        // yawed right
  // The roll lock holds: no turn about the bike's own forward axis.
  EXPECT_LT(std::fabs(Vector3::Dot(b.body->angularVelocity(), b.body->rotation() * Vector3::forward())), 1e-4f);
  Vector3 pos;
  Quaternion q;
  b.front->GetWorldPose(pos, q);
  Vector3 axle = q * Vector3::right();
  EXPECT_NEAR(Vector3::Angle(axle, b.body->rotation() * Vector3::right()), 10, 0.5f);
  EXPECT_GT(Vector3::Dot(axle, b.body->rotation() * Vector3::back()), 0);  // the axle's right end swings back
}

TEST_F(Wheels, LeavingTheGroundClearsIsGrounded) {
  Ground(10);  // ends at z = 10
  TestBike b = Bike({0, 0.45f, 5});
  Seconds(0.5f);
  ASSERT_TRUE(b.back->isGrounded());
  b.body->setVelocity({0, 0, 10});
  Seconds(1.2f);
  EXPECT_GT(b.body->position().z, 12);
  EXPECT_FALSE(b.front->isGrounded());
  EXPECT_FALSE(b.back->isGrounded());
  WheelHit h;
  EXPECT_FALSE(b.back->GetGroundHit(h));
  Vector3 pos;
  Quaternion q;
  b.back->GetWorldPose(pos, q);
  // Fully extended in the air.
  EXPECT_NEAR((b.back->transform()->position() - pos).magnitude(), TestBike::kTravel, 1e-3f);
}

// The bike divides its rear grip by a factor that starts at zero, so the first stiffness it sets can
// be infinite; the wheel must stay finite and simply grip hard.
TEST_F(Wheels, InfiniteOrMissingStiffnessKeepsTheWheelFinite) {
  Ground(500);
  TestBike b = Bike();
  Seconds(0.5f);
  b.body->setVelocity({0, 0, 10});
  for (float stiffness : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e9f}) {
    WheelFrictionCurve f = b.back->forwardFriction();
    f.stiffness = stiffness;
    b.back->setForwardFriction(f);
    WheelFrictionCurve sf = b.back->sidewaysFriction();
    sf.stiffness = stiffness;
    b.back->setSidewaysFriction(sf);
    b.back->setMotorTorque(800);
    Seconds(2);  // perfect grip spins the heavy wheel up at once, with a kick; it then rides on
    Vector3 v = b.body->velocity();
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << stiffness;
    ASSERT_TRUE(std::isfinite(b.back->rpm())) << stiffness;
    EXPECT_TRUE(b.back->isGrounded()) << stiffness;
    WheelHit h;
    ASSERT_TRUE(b.back->GetGroundHit(h));
    EXPECT_LT(std::fabs(h.forwardSlip), 0.05f) << stiffness;  // full grip: the tread rolls with the ground
  }
}

TEST_F(Wheels, WheelsIgnoreTriggersTheirOwnBodyAndIgnoredLayers) {
  Ground(50, 9);
  BoxCollider* zone = StaticBox("Zone", {0, 0.2f, 0}, {4, 0.2f, 4});
  zone->setIsTrigger(true);
  TestBike b = Bike();
  Seconds(1);
  WheelHit h;
  ASSERT_TRUE(b.back->GetGroundHit(h));
  EXPECT_EQ(h.collider->gameObject()->name(), "Ground");
  b.body->gameObject()->setLayer(8);
  b.back->gameObject()->setLayer(8);
  b.front->gameObject()->setLayer(8);
  Physics::IgnoreLayerCollision(8, 9);
  Seconds(0.2f);
  EXPECT_FALSE(b.back->isGrounded());
}

}  // namespace
}  // namespace vq::test

namespace vq::test {
namespace {

// Replays depend on it: the same scene and inputs give the same motion, bit for bit.
TEST(WheelReplay, SameInputsGiveTheSameRide) {
  auto ride = [] {
    Engine engine;
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->setSize({100, 1, 1000});
    GameObject* go = GameObject::Create("Bike");
    go->transform()->setPosition({0, 0.45f, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->setMass(200);
    rb->setConstraints(RigidbodyConstraints::FreezeRotationZ);
    go->AddComponent<BoxCollider>()->setSize({0.4f, 0.5f, 1.6f});
    std::vector<WheelCollider*> wheels;
    for (float z : {0.7f, -0.7f}) {
      GameObject* w = GameObject::Create("Wheel", go->transform());
      w->transform()->setLocalPosition({0, -0.05f, z});
      auto* wc = w->AddComponent<WheelCollider>();
      wc->setRadius(0.3f);
      wc->setSuspensionDistance(0.2f);
      wheels.push_back(wc);
    }
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->setPosition({0.5f, 3, 30});
    crate->AddComponent<Rigidbody>()->setMass(30);
    crate->AddComponent<BoxCollider>();
    for (int i = 0; i < 300; ++i) {
      wheels[1]->setMotorTorque(i < 200 ? 400.0f : 0.0f);
      wheels[0]->setSteerAngle(i > 100 && i < 140 ? 6.0f : 0.0f);
      engine.Step(0.02f);
    }
    return std::pair(rb->position(), rb->rotation());
  };
  auto a = ride();
  auto b = ride();
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
  EXPECT_GT(a.first.z, 5);
}

}  // namespace
}  // namespace vq::test
