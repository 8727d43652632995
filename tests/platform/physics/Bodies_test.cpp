/*
 * Checks how rigid bodies answer to gravity, forces, axis locks, kinematic switching, transform
 * moves and shape changes. A test builds boxes with the fixture's helpers, attaches a lambda to a
 * FixedDriver where something has to happen on each fixed step, then runs the frame loop and
 * compares velocities and poses with hand-worked values. One step is 0.02 s, so 50 steps make a
 * second. Driver lambdas capture test locals by reference, which is why a driver made inside a
 * loop is destroyed before the next round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Time.h"

#include "PhysicsFixture.h"

namespace vq::test {
namespace {

class Bodies : public PhysicsTest {};

TEST_F(Bodies, DroppedBoxComesToRestOnStaticGround) {
  Ground();
  Rigidbody* box = DynamicBox("Box", {0, 3, 0}, {1, 1, 1}, 2);
  // The box has dropped only about 0.45 of the 2.5 below its bottom face, so this samples free
  // fall and not the landing.
  Seconds(0.3f);
  EXPECT_LT(box->velocity().y, -1.0f);  // falling under gravity meanwhile
  Seconds(3);
  EXPECT_NEAR(box->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(box->transform()->position().y, box->position().y, 1e-5f);
  EXPECT_LT(box->velocity().magnitude(), 0.05f);
  EXPECT_NEAR(box->position().x, 0, 1e-3f);
  EXPECT_NEAR(box->position().z, 0, 1e-3f);
}

TEST_F(Bodies, GravityFollowsTheFixedStep) {
  Physics::setGravity({0, -9.81f, 0});
  Rigidbody* box = DynamicBox("Box", {0, 100, 0}, {1, 1, 1});
  Frames(50, 1.0f / 50);  // one second of game time, whatever the frame rate
  // Each frame lasts one fixed step, so 50 steps of 0.02 s add up to the full 9.81.
  EXPECT_NEAR(box->velocity().y, -9.81f, 0.01f);
  EXPECT_EQ(world().stepCount(), 50);
}

TEST_F(Bodies, AccelerationModeGivesTheSameVelocityChangeForAnyMass) {
  Physics::setGravity({});
  for (float mass : {0.05f, 1.0f, 80.0f, 1500.0f}) {
    Rigidbody* accel = DynamicBox("A", {mass, 0, 0}, {1, 1, 1}, mass);
    Rigidbody* force = DynamicBox("F", {mass, 5, 0}, {1, 1, 1}, mass);
    FixedDriver* d = Driver();
    d->step = [&] {
      accel->AddForce({0, 0, 4}, ForceMode::Acceleration);
      force->AddForce({0, 0, 4}, ForceMode::Force);
    };
    Steps(25);  // half a second
    EXPECT_NEAR(accel->velocity().z, 2.0f, 1e-3f) << "mass " << mass;
    // Force divides by mass: 4 · 0.5 s / mass gives 40 for mass 0.05 but about 0.0013 for mass
    // 1500. The tolerance scales along, since a fixed 1e-3 would nearly swallow the smallest
    // result.
    EXPECT_NEAR(force->velocity().z, 2.0f / mass, 1e-3f * 2.0f / mass) << "mass " << mass;
    DestroyImmediate(accel->gameObject());
    DestroyImmediate(force->gameObject());
    DestroyImmediate(d->gameObject());
  }
}

TEST_F(Bodies, ImpulseAndVelocityChangeActAtOnce) {
  Physics::setGravity({});
  Rigidbody* a = DynamicBox("A", {0, 0, 0}, {1, 1, 1}, 4);
  a->AddForce({8, 0, 0}, ForceMode::Impulse);
  // Read without a step in between: the impulse acts inside the call, 8 / 4 = 2. The velocity
  // change below ignores the mass and adds its full 3.
  EXPECT_NEAR(a->velocity().x, 2.0f, 1e-5f);
  a->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(a->velocity().y, 3.0f, 1e-5f);
}

// Rotation locks are about the body's own axes. Yawed by 90 degrees, the body's z axis lies along
// world x: a torque about world x must not turn it, a torque about world z (its own x) must.
TEST_F(Bodies, FrozenRotationAxisIsTheBodysOwnAxis) {
  Physics::setGravity({});
  Rigidbody* rb = DynamicBox("Yawed", {0, 0, 0}, {1, 1, 1});
  rb->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  rb->setConstraints(RigidbodyConstraints::FreezeRotationZ);
  FixedDriver* d = Driver();
  Vector3 torque{5, 0, 0};
  d->step = [&] { rb->AddTorque(torque); };
  Steps(20);
  EXPECT_LT(rb->angularVelocity().magnitude(), 1e-4f);
  EXPECT_LT(Quaternion::Angle(rb->rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);

  // The lambda holds torque by reference, so the same driver now pushes about world z.
  torque = {0, 0, 5};
  Steps(20);
  EXPECT_GT(std::fabs(rb->angularVelocity().z), 1.0f);
}

TEST_F(Bodies, FrozenRotationStaysFrozenUnderOffCentreForces) {
  // A bit mask of locks and a starting orientation; yaw holds all three Euler angles, as the last
  // case shows.
  struct Case {
    int constraints;
    Vector3 yaw;
  };
  Physics::setGravity({});
  const Case cases[] = {
      {RigidbodyConstraints::FreezeRotationZ, {0, 0, 0}},
      {RigidbodyConstraints::FreezeRotationZ, {0, 35, 0}},
      {RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY, {0, 0, 0}},
      {RigidbodyConstraints::FreezeRotation, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    Rigidbody* rb = DynamicBox("Body", {0, 0, 0}, {0.5f, 1, 2}, 3);
    rb->transform()->setRotation(Quaternion::Euler(c.yaw));
    rb->setConstraints(c.constraints);
    Quaternion start = rb->rotation();
    FixedDriver* d = Driver();
    int n = 0;
    float worstLeak = 0;
    d->step = [&] {
      // A pushes-and-pulls pattern at corners, so every axis gets torque.
      float s = static_cast<float>(n++ % 7) - 3.0f;
      Vector3 corner = rb->transform()->TransformPoint({0.25f, 0.5f, 1.0f});
      // s runs from −3 to 3 and sums to zero over seven steps, so the x and z pushes alternate
      // while the 15 along y stays.
      rb->AddForceAtPosition({20 * s, 15, -10 * s}, corner);
      Vector3 w = rb->angularVelocity();
      for (int axis = 0; axis < 3; ++axis) {
        // Shifting the X flag gives the Y and Z flags for axes 1 and 2, which relies on the three
        // being neighbouring bits in that order.
        if (!(c.constraints & (RigidbodyConstraints::FreezeRotationX << axis))) continue;
        // Angular velocity is in world space, so the body's axis is turned into world space first;
        // the dot product is then the spin about that locked axis. The maximum over the run
        // catches leaks that later steps would cancel.
        Vector3 a = rb->rotation() * (axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward());
        worstLeak = std::max(worstLeak, std::fabs(Vector3::Dot(w, a)));
      }
    };
    Steps(100);
    EXPECT_LT(worstLeak, 1e-3f) << "constraints " << c.constraints;
    if (c.constraints == RigidbodyConstraints::FreezeRotation) {
      EXPECT_LT(Quaternion::Angle(rb->rotation(), start), 0.01f);
    }
    if (c.constraints == (RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY)) {
      // Only turning about its own z: that axis never moves.
      Vector3 z0 = start * Vector3::forward();
      Vector3 z1 = rb->rotation() * Vector3::forward();
      EXPECT_GT(Vector3::Dot(z0, z1), 0.9999f);
      EXPECT_GT(rb->angularVelocity().magnitude(), 0.05f);  // it did turn
    }
    DestroyImmediate(rb->gameObject());
    DestroyImmediate(d->gameObject());
  }
}

TEST_F(Bodies, FrozenPositionAxesAreWorldAxes) {
  Rigidbody* rb = DynamicBox("Sled", {0, 2, 0}, {1, 1, 1});
  // The tilt separates the body's y axis from world y, so a lock kept in body axes would show up
  // as a change of height.
  rb->transform()->setRotation(Quaternion::Euler(0, 45, 30));
  rb->setConstraints(RigidbodyConstraints::FreezePositionY);
  FixedDriver* d = Driver();
  // With mass 1 and gravity on, the net 40 upwards would lift an unlocked body about 20 units in a
  // second. The free axes gain about 1.5 in x and 0.5 in z.
  d->step = [&] { rb->AddForce({3, 50, 1}); };
  Seconds(1);
  EXPECT_NEAR(rb->position().y, 2.0f, 1e-4f);
  EXPECT_GT(rb->position().x, 1.0f);
  EXPECT_GT(rb->position().z, 0.3f);
}

TEST_F(Bodies, KinematicBodyIgnoresForcesButPushesDynamicOnes) {
  Physics::setGravity({});
  Rigidbody* pusher = DynamicBox("Pusher", {0, 0, 0}, {1, 1, 1}, 1);
  pusher->setIsKinematic(true);
  // The facing sides are at 0.5 and 1.1, so the pusher closes the gap in 12 steps and shoves for
  // the rest of the second.
  Rigidbody* crate = DynamicBox("Crate", {1.6f, 0, 0}, {1, 1, 1}, 5);
  FixedDriver* d = Driver();
  int n = 0;
  d->step = [&] {
    pusher->AddForce({-1000, 0, 0});
    pusher->AddForce({0, 500, 0}, ForceMode::Impulse);
    pusher->MovePosition({0.05f * static_cast<float>(++n), 0, 0});  // 2.5 units/s along +x
  };
  Seconds(1);
  EXPECT_NEAR(pusher->position().x, 2.5f, 1e-4f);
  EXPECT_NEAR(pusher->position().y, 0.0f, 1e-6f);
  EXPECT_NEAR(pusher->transform()->position().x, 2.5f, 1e-4f);
  // The crate was shoved ahead of it, at least as far as the pusher's front face.
  EXPECT_GT(crate->position().x, 2.5f + 0.95f);
  EXPECT_GT(crate->velocity().x, 1.0f);
}

TEST_F(Bodies, SwitchingKinematicKeepsTheBodyWhereItIs) {
  Ground();
  Rigidbody* rb = DynamicBox("Car", {0, 0.5f, 0}, {1, 1, 2});
  rb->setVelocity({0, 0, 6});
  Seconds(0.5f);
  Vector3 moving = rb->position();
  rb->setIsKinematic(true);
  EXPECT_EQ(rb->position(), moving);
  Seconds(0.5f);
  EXPECT_LT(Vector3::Distance(rb->position(), moving), 1e-4f);
  EXPECT_LT(Vector3::Distance(rb->transform()->position(), moving), 1e-4f);

  // Moved by its transform while kinematic, then released: it starts from there, at rest.
  rb->transform()->setPosition({3, 0.5f, 4});
  // Lets the still kinematic body take over its new place. That jump is at least 3 units in one
  // 0.02 s step, 150 units/s if read as motion, and none of it may remain after the release.
  Steps(1);
  rb->setIsKinematic(false);
  EXPECT_LT(Vector3::Distance(rb->position(), {3, 0.5f, 4}), 1e-4f);
  EXPECT_LT(rb->velocity().magnitude(), 1e-4f);
  Seconds(0.5f);
  EXPECT_LT(Vector3::Distance(rb->position(), {3, 0.5f, 4}), 0.02f);
}

TEST_F(Bodies, DeactivatedBodyComesBackAtRestWhereItWasPut) {
  Physics::setGravity({});
  Rigidbody* rb = DynamicBox("Car", {0, 0, 0}, {1, 1, 1});
  rb->setVelocity({0, 0, 9});
  Steps(10);
  rb->gameObject()->SetActive(false);
  // Ten steps at 9 units/s left the box at z = 1.8, right on this ray, so a miss shows that its
  // collider left the queries.
  EXPECT_FALSE(Physics::Raycast({0, 0, -10}, Vector3::forward(), 100));
  rb->transform()->setPosition({5, 0, 0});  // reused from a pool
  rb->gameObject()->SetActive(true);
  Steps(5);
  // If the old 9 units/s had been kept, these five steps would have moved the body 0.9 along z.
  EXPECT_LT(rb->velocity().magnitude(), 1e-6f);
  EXPECT_LT(Vector3::Distance(rb->position(), {5, 0, 0}), 1e-5f);
  EXPECT_TRUE(Physics::Raycast({5, 0, -10}, Vector3::forward(), 100));
}

TEST_F(Bodies, TransformMovesTeleportBodiesAndStepsWriteBack) {
  Physics::setGravity({});
  Rigidbody* rb = DynamicBox("B", {0, 0, 0}, {1, 1, 1});
  rb->setVelocity({1, 0, 0});
  // The velocity survives the teleport and stays in world space: from x = 10 the body covers 1
  // unit in 50 steps, although it now faces another way.
  rb->transform()->SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
  Steps(50);
  EXPECT_NEAR(rb->transform()->position().x, 11.0f, 1e-3f);
  EXPECT_LT(Quaternion::Angle(rb->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
}

TEST_F(Bodies, CentreOfMassMovesWithoutMovingTheObject) {
  Physics::setGravity({});
  Rigidbody* rb = DynamicBox("Bike", {1, 2, 3}, {0.4f, 1, 2}, 150);
  rb->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  Steps(1);
  EXPECT_LT(rb->centerOfMass().magnitude(), 1e-5f);  // middle of its one box
  // The offset is in body space. The yaw carries local z to world x, so the mass centre lands at
  // (1.5, 1.4, 3) while the position stays put.
  rb->setCenterOfMass({0, -0.6f, 0.5f});
  EXPECT_LT(Vector3::Distance(rb->position(), {1, 2, 3}), 1e-5f);
  EXPECT_LT(Vector3::Distance(rb->worldCenterOfMass(), Vector3{1, 2, 3} + Quaternion::Euler(0, 90, 0) * Vector3{0, -0.6f, 0.5f}),
            1e-4f);
  // A push through the centre of mass does not turn the body; the same push through its origin does.
  rb->AddForceAtPosition({0, 0, 300}, rb->worldCenterOfMass(), ForceMode::Impulse);
  EXPECT_LT(rb->angularVelocity().magnitude(), 1e-5f);
  // The origin lies (−0.5, 0.6, 0) from the mass centre, so this impulse has a lever arm and gives
  // an angular impulse of (180, 150, 0).
  rb->AddForceAtPosition({0, 0, 300}, rb->position(), ForceMode::Impulse);
  EXPECT_GT(rb->angularVelocity().magnitude(), 0.1f);
  // Stepping must not recompute the mass centre from the collider, which would bring it back to
  // zero.
  Steps(5);
  EXPECT_LT(Vector3::Distance(rb->centerOfMass(), {0, -0.6f, 0.5f}), 1e-5f);
}

TEST_F(Bodies, DragAndMaxAngularVelocity) {
  Physics::setGravity({});
  Rigidbody* rb = DynamicBox("B", {0, 0, 0}, {1, 1, 1});
  rb->setDrag(2);
  rb->setVelocity({10, 0, 0});
  Seconds(1);
  // Each step divides the speed by 1 + 2 · 0.02 = 1.04, and 50 steps leave about 1.41 of the 10.
  // Continuous decay would give about 1.35, just outside the tolerance.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2 * 0.02f), 50.0f), 0.05f);

  rb->setMaxAngularVelocity(3);
  rb->setAngularVelocity({0, 50, 0});
  // The cap already applies to a velocity set directly, before any step runs.
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 3.0f, 1e-4f);
}

TEST_F(Bodies, CompoundOfChildCollidersMovesAsOne) {
  Physics::setGravity({});
  GameObject* car = GameObject::Create("Car");
  auto* rb = car->AddComponent<Rigidbody>();
  rb->setMass(10);
  for (float z : {-1.0f, 1.0f}) {
    GameObject* part = GameObject::Create("Part", car->transform());
    part->transform()->setLocalPosition({0, 0, z});
    part->AddComponent<BoxCollider>()->setSize({1, 1, 1});
  }
  Steps(1);
  EXPECT_EQ(car->transform()->GetChild(0)->gameObject()->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  rb->setVelocity({0, 0, 2});
  Seconds(1);
  EXPECT_NEAR(car->transform()->position().z, 2.0f, 1e-3f);
  Bounds b = car->transform()->GetChild(1)->gameObject()->GetComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(b.center.z, 3.0f, 1e-3f);
  EXPECT_NEAR(b.size().z, 1.0f, 1e-4f);

  // Without the body the colliders stay behind as static ones.
  engine->DestroyImmediate(rb);
  Steps(1);
  EXPECT_EQ(car->transform()->GetChild(0)->gameObject()->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 5, 3}, Vector3::down(), hit));
}

TEST_F(Bodies, ShapeChangesTakeEffectWhileRunning) {
  Ground();
  Rigidbody* rb = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto* box = rb->GetComponent<BoxCollider>();
  Seconds(1);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
  // The centre is still near 0.5, so the new bottom starts at about −1, a full unit deep in the
  // ground.
  box->setSize({1, 3, 1});  // now taller: it is pushed up to stand on its new bottom
  Seconds(1.5f);
  EXPECT_NEAR(rb->position().y, 1.5f, 0.05f);
  // A second collider added under the body later becomes part of it.
  GameObject* leg = GameObject::Create("Leg", rb->transform());
  leg->transform()->setLocalPosition({0, -1.2f, 0});  // reaches 0.2 below the box
  leg->AddComponent<SphereCollider>()->setRadius(0.5f);
  Seconds(1.5f);
  // The leg's lowest point is 1.2 + 0.5 = 1.7 below the body's origin, which sets the new resting
  // height.
  EXPECT_NEAR(rb->position().y, 1.7f, 0.05f);
  // As triggers they hold nothing up any more.
  leg->GetComponent<SphereCollider>()->setIsTrigger(true);
  box->setIsTrigger(true);
  Seconds(1);
  EXPECT_LT(rb->position().y, -1);
}

TEST_F(Bodies, RestingBodiesWakeWhenTheirGroundGoesOrMoves) {
  BoxCollider* slab = StaticBox("Slab", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* rb = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
  Seconds(4);
  // Waking can only be tested on a body that sleeps, so the test stops here if it does not.
  ASSERT_TRUE(rb->IsSleeping());
  // The slab's top goes from 0 to −2 and leaves the crate in the air; it should come to rest at −2
  // + 0.5.
  slab->transform()->setPosition({0, -2.5f, 0});
  Seconds(1.5f);
  EXPECT_NEAR(rb->position().y, -1.5f, 0.05f);  // followed the slab down
  Seconds(4);
  ASSERT_TRUE(rb->IsSleeping());
  DestroyImmediate(slab->gameObject());
  Seconds(0.5f);
  EXPECT_LT(rb->position().y, -2.0f);
}

TEST_F(Bodies, PausedTimeStopsThePhysics) {
  Rigidbody* rb = DynamicBox("B", {0, 10, 0}, {1, 1, 1});
  Time::setTimeScale(0);
  Frames(30);
  EXPECT_EQ(world().stepCount(), 0);
  EXPECT_EQ(rb->position().y, 10.0f);
  Time::setTimeScale(1);
  Frames(30);
  EXPECT_LT(rb->position().y, 10.0f);
}

TEST_F(Bodies, BoundsFollowRotationAndScale) {
  BoxCollider* box = StaticBox("Road", {0, 0, 100}, {10, 1, 200});
  box->transform()->setLocalScale({1, 2, 1});
  // The centre is in local units, so the y scale of 2 doubles this offset to 1 just as it doubles
  // the height.
  box->setCenter({0, 0.5f, 0});
  Bounds b = box->bounds();
  EXPECT_NEAR(b.size().z, 200, 1e-3f);
  EXPECT_NEAR(b.size().y, 2, 1e-4f);
  EXPECT_NEAR(b.center.y, 1, 1e-4f);
  box->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  b = box->bounds();
  EXPECT_NEAR(b.size().x, 200, 1e-2f);
  EXPECT_NEAR(b.size().z, 10, 1e-2f);
}

}  // namespace
}  // namespace vq::test
