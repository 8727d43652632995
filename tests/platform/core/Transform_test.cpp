/*
 * Checks how position, rotation, scale and the active state pass from parent to child, and how
 * layer names turn into bit masks. The transform tests build small parent and child pairs and
 * compare world values with ones worked out by hand. Vectors are compared within a tolerance,
 * since rotations leave small rounding errors.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "support/TestSupport.h"

namespace vq {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public test::EngineTest {};

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  Transform* p = GameObject::Create("P")->transform();
  Transform* c = GameObject::Create("C", p)->transform();
  p->setPosition({10, 0, 0});
  p->setRotation(Quaternion::Euler(0, 90, 0));
  p->setLocalScale({2, 2, 2});
  c->setLocalPosition({0, 0, 1});
  ExpectNear(c->position(), {12, 0, 0});  // forward of a parent turned right is +x, scaled by 2
  ExpectNear(c->forward(), {1, 0, 0});
  ExpectNear(p->InverseTransformPoint(c->position()), {0, 0, 1});
  // Directions are rotated but not scaled: the result has length 1 in spite of the parent's scale
  // of 2.
  ExpectNear(c->TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(p->right(), {0, 0, -1});

  // Setting a world position under a turned, scaled parent has to solve for the local one, here
  // (0, 2.5, -5).
  c->setPosition({0, 5, 0});
  ExpectNear(c->position(), {0, 5, 0});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
  Transform* p = GameObject::Create("P")->transform();
  p->setPosition({0, 0, 100});
  Transform* a = GameObject::Create("A")->transform();
  a->setPosition({1, 2, 3});
  a->SetParent(p);
  ExpectNear(a->position(), {1, 2, 3});
  // The local position absorbs the parent's offset: 3 - 100 = -97.
  ExpectNear(a->localPosition(), {1, 2, -97});
  Transform* b = GameObject::Create("B")->transform();
  b->setPosition({1, 2, 3});
  // With false the local values are kept instead, so the object moves in the world: 100 + 3 = 103.
  b->SetParent(p, false);
  ExpectNear(b->position(), {1, 2, 103});
  EXPECT_EQ(p->childCount(), 2);
  EXPECT_EQ(p->Find("B"), b);
}

TEST_F(TransformTest, InactiveParentHidesChildrenFromActiveHierarchy) {
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C", p->transform());
  p->SetActive(false);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  // The child's own flag never changed, so leaving the inactive parent is enough to make it active
  // again.
  c->transform()->SetParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
}

TEST(LayerMaskTest, NamesAndMasks) {
  LayerMask::Define(8, "Player");
  LayerMask::Define(9, "TrafficCar");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  // An unknown name adds no bit. Shifting by its layer number of -1 would be undefined.
  EXPECT_EQ(LayerMask::GetMask({"Player", "TrafficCar", "Nope"}), (1 << 8) | (1 << 9));
  EXPECT_EQ(LayerMask::LayerToName(9), "TrafficCar");
}

}  // namespace
}  // namespace vq
