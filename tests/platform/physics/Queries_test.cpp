/*
 * Checks what rays, sphere casts and overlap queries find and how exact the answers are. One
 * fixture lines up a trigger and two walls along +z, and its tests vary layers, masks, trigger
 * handling and the state of the colliders; the other places one shape at a time in front of a ray.
 * No test here steps the world, so a query has to see colliders as they stand at the call,
 * including those just created, moved or switched off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace vq::test {
namespace {

class Queries : public PhysicsTest {
 protected:
  // Along +z from the origin: a trigger at 3, a wall on layer 8 at 5, a wall on layer 9 at 10.
  void SetUp() override {
    PhysicsTest::SetUp();
    // The boxes are 1 deep, so their front faces are at 2.5, 4.5 and 9.5, the distances the tests
    // count on.
    trigger = StaticBox("Zone", {0, 0, 3}, {2, 2, 1});
    trigger->setIsTrigger(true);
    near = StaticBox("Near", {0, 0, 5}, {2, 2, 1}, 8);
    far = StaticBox("Far", {0, 0, 10}, {2, 2, 1}, 9);
  }
  BoxCollider* trigger = nullptr;
  BoxCollider* near = nullptr;
  BoxCollider* far = nullptr;
};

TEST_F(Queries, RaycastAnswersTheNearestHitWithItsDetails) {
  RaycastHit hit;
  // The direction has length 2, yet the distance must come out as 4.5 in world units and not as a
  // multiple of the vector.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.gameObject(), near->gameObject());
  EXPECT_EQ(hit.transform(), near->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  // The reach ends 0.1 short of the wall's front face at 4.5.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100));
}

TEST_F(Queries, RaycastHonoursMasksAndTriggers) {
  struct Case {
    int mask;
    QueryTriggerInteraction q;
    const char* expect;  // name of the hit object, or empty for none
  };
  const Case cases[] = {
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "Near"},
      {1 << 9, QueryTriggerInteraction::UseGlobal, "Far"},
      {1 << 8 | 1 << 9, QueryTriggerInteraction::Ignore, "Near"},
      {1 << 2, QueryTriggerInteraction::UseGlobal, ""},
      {Physics::AllLayers, QueryTriggerInteraction::Collide, "Zone"},
      {1 << 9, QueryTriggerInteraction::Collide, "Far"},  // the trigger's own layer is masked out
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, c.mask, c.q);
    // After a miss there is no object to ask for its name, so an empty string stands for it.
    EXPECT_EQ(got ? hit.gameObject()->name() : std::string(), c.expect) << "mask " << c.mask;
  }
  // Changes what UseGlobal means, so the same default query that passed through the zone now stops
  // at it.
  Physics::setQueriesHitTriggers(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100));
  EXPECT_EQ(hit.collider, trigger);
}

TEST_F(Queries, RaycastAllListsHitsNearestFirst) {
  // Looking back from z = 20 the far wall comes first, with its face at 10.5. That is the reverse
  // of the order of creation, so the list must really be sorted by distance.
  std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 20}, Vector3::back(), 100);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, far);
  EXPECT_EQ(hits[1].collider, near);
  EXPECT_NEAR(hits[0].distance, 9.5f, 1e-3f);
  hits = Physics::RaycastAll({0, 0, 20}, Vector3::back(), 100, Physics::AllLayers, QueryTriggerInteraction::Collide);
  EXPECT_EQ(hits.size(), 3u);
}

TEST_F(Queries, DisabledAndInactiveCollidersAreNotHit) {
  near->setEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_EQ(hit.collider, far);
  far->gameObject()->SetActive(false);
  // Only the trigger is left on the line, and a default query passes through it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
  near->setEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_EQ(hit.collider, near);
}

TEST_F(Queries, MovedStaticCollidersAreHitWhereTheyAreNow) {
  near->transform()->setPosition({0, 0, 7});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

TEST_F(Queries, RaysReportTheChildColliderOfABody) {
  GameObject* car = GameObject::Create("Car");
  car->transform()->setPosition({5, 0, 0});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->setUseGravity(false);
  GameObject* cabin = GameObject::Create("Cabin", car->transform());
  cabin->setLayer(10);
  cabin->transform()->setLocalPosition({0, 1, 0});
  auto* cabinBox = cabin->AddComponent<BoxCollider>();
  auto* chassis = car->AddComponent<BoxCollider>();
  chassis->setSize({2, 1, 4});
  // The layer changes after the collider was added, and the mask below has to see the new one. The
  // cabin stays on layer 10, so that ray goes through it to the chassis top at 0.5.
  car->setLayer(11);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit, 20, 1 << 11));
  EXPECT_EQ(hit.collider, chassis);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit, 20));
  EXPECT_EQ(hit.collider, cabinBox);
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(Queries, SphereCastAndOverlapSphere) {
  RaycastHit hit;
  // Passes beside a thin ray's line but touches the wall with its radius.
  ASSERT_TRUE(Physics::SphereCast({1.4f, 0, 0}, 0.5f, Vector3::forward(), hit, 100));
  EXPECT_EQ(hit.collider, near);
  // It meets the wall's edge at x = 1: 4.5 − √(0.5² − 0.4²) = 4.2.
  EXPECT_NEAR(hit.distance, 4.2f, 0.03f);
  EXPECT_FALSE(Physics::SphereCast({3, 0, 0}, 0.5f, Vector3::forward(), hit, 100));

  // The sphere spans z from 3 to 5 and so reaches into both the zone, which ends at 3.5, and the
  // near wall, which starts at 4.5.
  std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 4}, 1.0f);
  EXPECT_EQ(found.size(), 1u);
  found = Physics::OverlapSphere({0, 0, 4}, 1.0f, Physics::AllLayers, QueryTriggerInteraction::Collide);
  EXPECT_EQ(found.size(), 2u);
  EXPECT_NE(std::find(found.begin(), found.end(), trigger), found.end());
}

class ShapeRays : public PhysicsTest {};

TEST_F(ShapeRays, RaysHitEachShapeExactly) {
  struct Case {
    const char* what;
    std::function<Collider*(GameObject*)> make;
    Vector3 origin, dir;
    float expect;  // negative: no hit
  };
  // The radius is captured by value, because the returned function runs long after this call has
  // ended.
  auto sphere = [](float r) {
    return [r](GameObject* go) {
      auto* c = go->AddComponent<SphereCollider>();
      c->setRadius(r);
      return static_cast<Collider*>(c);
    };
  };
  // Axis 1 stands the capsule upright and 2 lays it along z. The height of 3 includes the caps, so
  // the tips are 1.5 from the centre and the cap centres 1.0.
  auto capsule = [](int axis) {
    return [axis](GameObject* go) {
      auto* c = go->AddComponent<CapsuleCollider>();
      c->setRadius(0.5f);
      c->setHeight(3);
      c->setDirection(axis);
      return static_cast<Collider*>(c);
    };
  };
  auto box = [](GameObject* go) { return static_cast<Collider*>(go->AddComponent<BoxCollider>()); };
  // Shapes are centred at z = 10. At height 1.2 the ray passes 0.2 above the upper cap's centre,
  // so the hit comes √(0.5² − 0.2²) ≈ 0.46 before z = 10. A ray that starts inside a box does not
  // hit it.
  const Case cases[] = {
      {"sphere", sphere(1), {0, 0, 0}, {0, 0, 1}, 9},
      {"capsule side", capsule(1), {0, 0, 0}, {0, 0, 1}, 9.5f},
      {"capsule cap", capsule(1), {0, 1.2f, 0}, {0, 0, 1}, 10 - std::sqrt(0.25f - 0.04f)},
      {"capsule above", capsule(1), {0, 1.6f, 0}, {0, 0, 1}, -1},
      {"capsule end on", capsule(2), {0, 0, 0}, {0, 0, 1}, 8.5f},
      {"capsule from above", capsule(1), {0, 10, 10}, {0, -1, 0}, 8.5f},
      {"box", box, {0, 0, 0}, {0, 0, 1}, 9.5f},
      {"box from inside", box, {0, 0, 10}, {0, 0, 1}, -1},
      {"behind", box, {0, 0, 20}, {0, 0, 1}, -1},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create(c.what);
    go->transform()->setPosition({0, 0, 10});
    Collider* col = c.make(go);
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.dir, hit, 100);
    if (c.expect < 0) {
      EXPECT_FALSE(got) << c.what;
    } else {
      ASSERT_TRUE(got) << c.what;
      EXPECT_EQ(hit.collider, col) << c.what;
      EXPECT_NEAR(hit.distance, c.expect, 1e-4f) << c.what;
      // The expected point is origin plus direction times distance, which holds because the
      // directions in the table have length 1.
      EXPECT_NEAR(Vector3::Distance(hit.point, c.origin + c.dir * c.expect), 0, 1e-4f) << c.what;
    }
    // The next shape goes to the same place, so this one has to be gone first.
    DestroyImmediate(go);
  }
  // A long rotated road box: the hit is exact far from its centre too.
  BoxCollider* road = StaticBox("Road", {0, -0.5f, 500}, {12, 1, 1000});
  // The tiny yaw shifts the far end sideways by only about 0.09, well within the half width of 6,
  // so the ray at z = 990 still meets the top at y = 0, exactly 5 below its start.
  road->transform()->setRotation(Quaternion::Euler(0, 0.01f, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 990}, Vector3::down(), hit));
  EXPECT_NEAR(hit.distance, 5, 1e-4f);
  EXPECT_GT(hit.normal.y, 0.9999f);
}

}  // namespace
}  // namespace vq::test
