// Road-sized colliders: very long ground boxes, colliders replaced in place, pooled segments that are
// switched off, moved and switched on again. Each kind is checked as a static collider, a trigger and
// a collider riding on a kinematic body.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"

namespace vq::test {
namespace {

enum class Kind { Static, Trigger, Kinematic };
constexpr Kind kKinds[] = {Kind::Static, Kind::Trigger, Kind::Kinematic};

std::string Name(Kind k) { return k == Kind::Static ? "static" : k == Kind::Trigger ? "trigger" : "kinematic"; }

class RoadColliders : public PhysicsTest {
 protected:
  static BoxCollider* Make(Kind k, const std::string& name, Vector3 pos, Vector3 size) {
    BoxCollider* box = StaticBox(name, pos, size);
    if (k == Kind::Trigger) box->setIsTrigger(true);
    if (k == Kind::Kinematic) box->gameObject()->AddComponent<Rigidbody>()->setIsKinematic(true);
    return box;
  }
  /// The collider a downward ray from 1 m above road level at (x, z) reports, or null.
  static Collider* Down(float x, float z, float* distance = nullptr) {
    RaycastHit hit;
    if (!Physics::Raycast({x, 1, z}, Vector3::down(), hit, 10, Physics::AllLayers, QueryTriggerInteraction::Collide))
      return nullptr;
    if (distance) *distance = hit.distance;
    return hit.collider;
  }
};

TEST_F(RoadColliders, LongGroundBoxIsHitExactlyAlongItsWholeLength) {
  // Three ways a road ground box gets its length: its size, its size with the box pushed forward by
  // its centre, and a unit box whose object is stretched after the world has already seen it.
  enum class Build { Size, Centre, ScaledLater };
  for (Kind k : kKinds) {
    for (Build b : {Build::Size, Build::Centre, Build::ScaledLater}) {
      SCOPED_TRACE(Name(k) + " build " + std::to_string(static_cast<int>(b)));
      BoxCollider* box = nullptr;
      if (b == Build::Size) {
        box = Make(k, "Road", {0, -0.5f, 20000}, {20, 1, 40000});
      } else if (b == Build::Centre) {
        box = Make(k, "Road", {0, 0, 0}, {20, 1, 40000});
        box->setCenter({0, -0.5f, 20000});
      } else {
        box = Make(k, "Road", {0, -0.5f, 20000}, {1, 1, 1});
        Steps(1);
        box->transform()->setLocalScale({20, 1, 40000});
      }
      for (bool stepped : {false, true}) {
        if (stepped) Steps(1);
        for (float z : {0.5f, 100.0f, 12345.0f, 20000.0f, 39999.5f}) {
          for (float x : {0.0f, -9.9f, 9.9f}) {
            float d = -1;
            EXPECT_EQ(Down(x, z, &d), box) << "x " << x << " z " << z << " stepped " << stepped;
            EXPECT_NEAR(d, 1.0f, 1e-3f) << "x " << x << " z " << z;
          }
        }
        EXPECT_EQ(Down(0, -0.5f), nullptr);
        EXPECT_EQ(Down(0, 40000.5f), nullptr);
        EXPECT_EQ(Down(10.1f, 100), nullptr);
      }
      DestroyImmediate(box->gameObject());
    }
  }
}

TEST_F(RoadColliders, ScalingAnObjectResizesItsColliderBothWays) {
  for (Kind k : kKinds) {
    SCOPED_TRACE(Name(k));
    BoxCollider* box = Make(k, "Road", {0, -0.5f, 0}, {2, 1, 2});
    EXPECT_EQ(Down(0, 0), box);
    EXPECT_EQ(Down(0, 50), nullptr);
    box->transform()->setLocalScale({1, 1, 100});
    EXPECT_EQ(Down(0, 50), box) << "stretched before a step";
    Steps(1);
    EXPECT_EQ(Down(0, 99), box);
    box->transform()->setLocalScale({1, 1, 1});
    Steps(1);
    EXPECT_EQ(Down(0, 50), nullptr) << "shrunk back";
    EXPECT_EQ(Down(0, 0.5f), box);
    DestroyImmediate(box->gameObject());
  }
}

TEST_F(RoadColliders, ScalingAParentResizesChildColliders) {
  GameObject* root = GameObject::Create("Segment");
  GameObject* child = GameObject::Create("Ground", root->transform());
  auto* box = child->AddComponent<BoxCollider>();
  box->setSize({20, 1, 1});
  box->setCenter({0, -0.5f, 0.5f});
  Steps(1);
  EXPECT_EQ(Down(0, 100), nullptr);
  root->transform()->setLocalScale({1, 1, 200});
  EXPECT_EQ(Down(0, 100), box);
  EXPECT_EQ(Down(0, 199.5f), box);
  EXPECT_EQ(Down(0, 200.5f), nullptr);
}

TEST_F(RoadColliders, ColliderBuiltInPlaceOfADestroyedOneIsHit) {
  // Destroying the object, destroying only the collider, and destroying at once: in each the new
  // collider is hit from the next frame on, and keeps being hit.
  // The last way builds a unit box and stretches its object once the world has seen it.
  enum class How { Object, Component, Immediate, Prefab, ScaledAfterBuild };
  for (Kind k : kKinds) {
    for (How how : {How::Object, How::Component, How::Immediate, How::Prefab, How::ScaledAfterBuild}) {
      SCOPED_TRACE(Name(k) + " how " + std::to_string(static_cast<int>(how)));
      BoxCollider* old = Make(k, "Old", {0, -0.5f, 0}, {10, 1, 10});
      Steps(2);
      ASSERT_EQ(Down(0, 0), old);
      GameObject* keep = old->gameObject();
      BoxCollider* fresh = nullptr;
      if (how == How::Component) {
        Destroy(old);
        fresh = keep->AddComponent<BoxCollider>();
        fresh->setSize({10, 1, 10});
        if (k == Kind::Trigger) fresh->setIsTrigger(true);
      } else if (how == How::Prefab) {
        // Built the way road segments are: collider pushed down by its centre, the object placed after.
        Destroy(keep);
        Prefab segment{"Segment", [k](GameObject& root) {
                         if (k == Kind::Kinematic) root.AddComponent<Rigidbody>()->setIsKinematic(true);
                         auto* box = root.AddComponent<BoxCollider>();
                         box->setSize({10, 1, 10});
                         box->setCenter({0, -0.5f, 0});
                         if (k == Kind::Trigger) box->setIsTrigger(true);
                       }};
        fresh = Instantiate<BoxCollider>(segment, {0, 0, 0}, Quaternion::identity());
      } else if (how == How::ScaledAfterBuild) {
        Destroy(keep);
        fresh = Make(k, "New", {0, -0.5f, 0}, {1, 1, 1});
        Steps(1);
        fresh->transform()->setLocalScale({10, 1, 10});
      } else {
        if (how == How::Object) Destroy(keep);
        else DestroyImmediate(keep);
        fresh = Make(k, "New", {0, -0.5f, 0}, {10, 1, 10});
      }
      for (int frame = 0; frame < 4; ++frame) {
        Steps(1);
        EXPECT_EQ(Down(0, 0), fresh) << "frame " << frame;
        EXPECT_EQ(Down(4.9f, 4.9f), fresh) << "frame " << frame;
      }
      // A second round on the same spot, so a slot freed by the first one is taken again.
      Collider* second = nullptr;
      DestroyImmediate(fresh->gameObject());
      EXPECT_EQ(Down(0, 0), nullptr);
      second = Make(k, "Again", {0, -0.5f, 0}, {10, 1, 10});
      Steps(1);
      EXPECT_EQ(Down(0, 0), second);
      DestroyImmediate(second->gameObject());
    }
  }
}

TEST_F(RoadColliders, PooledSegmentsAreHitWhereTheyAreSwitchedOnAgain) {
  // Segments laid end to end; the one behind the rider is switched off, moved ahead and switched on.
  constexpr float kLength = 200;
  for (Kind k : kKinds) {
    SCOPED_TRACE(Name(k));
    std::vector<GameObject*> pool;
    std::vector<BoxCollider*> grounds;
    for (int i = 0; i < 3; ++i) {
      GameObject* seg = GameObject::Create("Segment");
      seg->transform()->setPosition({0, 0, static_cast<float>(i) * kLength});
      if (k == Kind::Kinematic) seg->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* ground = seg->AddComponent<BoxCollider>();
      ground->setSize({20, 1, kLength});
      ground->setCenter({0, -0.5f, kLength / 2});
      if (k == Kind::Trigger) ground->setIsTrigger(true);
      pool.push_back(seg);
      grounds.push_back(ground);
    }
    Steps(1);
    for (int round = 0; round < 6; ++round) {
      int i = round % 3;
      float ahead = static_cast<float>(round + 3) * kLength;
      pool[static_cast<size_t>(i)]->SetActive(false);
      EXPECT_EQ(Down(0, static_cast<float>(round) * kLength + 10), nullptr) << "round " << round;
      pool[static_cast<size_t>(i)]->transform()->setPosition({0, 0, ahead});
      pool[static_cast<size_t>(i)]->SetActive(true);
      EXPECT_EQ(Down(0, ahead + 10), grounds[static_cast<size_t>(i)]) << "round " << round;
      Steps(1);
      EXPECT_EQ(Down(0, ahead + kLength - 0.5f), grounds[static_cast<size_t>(i)]) << "round " << round;
      EXPECT_EQ(Down(0, static_cast<float>(round) * kLength + 10), nullptr) << "round " << round;
    }
    for (GameObject* g : pool) DestroyImmediate(g);
  }
}

TEST_F(RoadColliders, ScalingAColliderOnAKinematicBodysChildResizesIt) {
  GameObject* root = GameObject::Create("Lift");
  root->AddComponent<Rigidbody>()->setIsKinematic(true);
  GameObject* child = GameObject::Create("Deck", root->transform());
  child->transform()->setLocalPosition({0, -0.5f, 0});
  auto* deck = child->AddComponent<BoxCollider>();
  deck->setSize({2, 1, 2});
  Steps(1);
  ASSERT_EQ(deck->attachedRigidbody(), root->GetComponent<Rigidbody>());
  EXPECT_EQ(Down(0, 50), nullptr);
  child->transform()->setLocalScale({1, 1, 100});  // only the child: the body itself did not change
  Steps(1);
  EXPECT_EQ(Down(0, 99), deck);
  root->transform()->setLocalScale({1, 1, 2});  // the body's own object: seen by the next query
  EXPECT_EQ(Down(0, 199), deck);
  EXPECT_EQ(Down(0, 201), nullptr);
}

}  // namespace
}  // namespace vq::test
