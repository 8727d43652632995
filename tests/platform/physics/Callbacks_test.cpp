/*
 * Checks which contact and trigger callbacks reach which objects, how often, and with what data.
 * Recorders sit on the objects of interest, often on both partners of a contact, and the tests
 * read their counters after running the world for a known time. The trigger tests mostly share one
 * scene, a ball crossing a zone, and vary it before time starts. The last two tests change the
 * scene from inside a callback, by deactivating or destroying objects that are still part of the
 * contact being reported.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace vq::test {
namespace {

class Callbacks : public PhysicsTest {
 protected:
  // A sphere without gravity flying along +z through a trigger box at the origin.
  struct Flight {
    Rigidbody* ball;
    SphereCollider* ballCollider;
    BoxCollider* zone;
    ContactRecorder* ballLog;
    ContactRecorder* zoneLog;
  };
  Flight Fly(int ballLayer = 0, int zoneLayer = 0) {
    Flight f{};
    f.zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 2}, zoneLayer);
    f.zone->setIsTrigger(true);
    f.zoneLog = f.zone->gameObject()->AddComponent<ContactRecorder>();
    GameObject* ball = GameObject::Create("Ball");
    ball->setLayer(ballLayer);
    ball->transform()->setPosition({0, 0, -5});
    f.ball = ball->AddComponent<Rigidbody>();
    f.ball->setUseGravity(false);
    f.ballCollider = ball->AddComponent<SphereCollider>();
    f.ballLog = ball->AddComponent<ContactRecorder>();
    f.ball->setVelocity({0, 0, 5});
    return f;
  }
};

TEST_F(Callbacks, TriggerFiresEnterOnceAndExitOnce) {
  Flight f = Fly();
  Seconds(2.4f);  // from z = −5 to +7, through the zone
  EXPECT_GT(f.ball->position().z, 6);
  for (ContactRecorder* log : {f.zoneLog, f.ballLog}) {
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerExit, 1);
    // The ball's centre alone needs 0.4 s, or 20 steps, to cross the zone's depth of 2 at speed 5,
    // so the bound is loose.
    EXPECT_GT(log->triggerStay, 5);
    EXPECT_EQ(log->collisionEnter + log->collisionStay + log->collisionExit, 0);
  }
  // Stops here on a wrong count, because the next line indexes the first entry.
  ASSERT_EQ(f.zoneLog->triggerOthers.size(), 1u);
  EXPECT_EQ(f.zoneLog->triggerOthers[0], f.ballCollider);
  EXPECT_EQ(f.ballLog->triggerOthers[0], f.zone);
  // A trigger never slows what passes through it.
  EXPECT_NEAR(f.ball->velocity().z, 5.0f, 1e-4f);
}

TEST_F(Callbacks, KinematicBodiesAndRidingTriggersStillMeetTriggers) {
  // A pass-by zone carried by a moving kinematic car meets a static pole.
  GameObject* car = GameObject::Create("Car");
  auto* rb = car->AddComponent<Rigidbody>();
  rb->setIsKinematic(true);
  GameObject* zoneObj = GameObject::Create("PassZone", car->transform());
  // The car drives along x = 0 and passes beside the pole at x = 3; only the zone, carried along
  // at that offset, sweeps over it. At 0.2 per step it is centred on the pole at step 50.
  zoneObj->transform()->setLocalPosition({3, 0, 0});
  auto* zone = zoneObj->AddComponent<BoxCollider>();
  zone->setIsTrigger(true);
  auto* log = zoneObj->AddComponent<ContactRecorder>();
  StaticBox("Pole", {3, 0, 10}, {0.3f, 3, 0.3f});
  FixedDriver* d = Driver();
  int n = 0;
  d->step = [&] { rb->MovePosition({0, 0, 0.2f * static_cast<float>(++n)}); };
  Seconds(1.6f);  // the car goes from 0 to 16
  EXPECT_EQ(log->triggerEnter, 1);
  EXPECT_EQ(log->triggerExit, 1);
  EXPECT_EQ(zone->attachedRigidbody(), rb);
}

TEST_F(Callbacks, CollisionReportsTheImpactSpeed) {
  BoxCollider* ground = Ground();
  auto* groundLog = ground->gameObject()->AddComponent<ContactRecorder>();
  const float height = 5;  // bottom face 5 units above the ground
  Rigidbody* box = DynamicBox("Box", {0, height + 0.5f, 0}, {1, 1, 1}, 3);
  auto* log = box->gameObject()->AddComponent<ContactRecorder>();
  // The fall of 5 units takes about 1 s, which leaves some 1.5 s, about 75 steps, of resting
  // contact for the stay count.
  Seconds(2.5f);
  // Without an enter, lastEnter would still be default-constructed and the checks below would mean
  // nothing.
  ASSERT_EQ(log->collisionEnter, 1);
  EXPECT_EQ(groundLog->collisionEnter, 1);
  // Speed after falling freely from rest: √(2 · 9.81 · 5) ≈ 9.9. The 5 % tolerance allows for the
  // fall being cut into steps.
  float impact = std::sqrt(2 * 9.81f * height);
  const Collision& c = log->lastEnter;
  EXPECT_NEAR(c.relativeVelocity.magnitude(), impact, 0.05f * impact);
  EXPECT_GT(c.relativeVelocity.y, 0);  // the ground comes up at the falling box
  EXPECT_EQ(c.collider, ground);
  EXPECT_EQ(c.gameObject, ground->gameObject());
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GT(c.contactCount(), 0);
  for (const ContactPoint& p : c.contacts) {
    EXPECT_NEAR(p.point.y, 0, 0.1f);
    EXPECT_GT(p.normal.y, 0.99f);  // from the ground towards the box
    EXPECT_EQ(p.thisCollider, box->GetComponent<BoxCollider>());
  }
  EXPECT_EQ(groundLog->lastEnter.rigidbody, box);
  // Each side gets the velocity from its own point of view, so the two values are opposite in
  // sign.
  EXPECT_NEAR(groundLog->lastEnter.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
  // Resting on the ground it keeps touching.
  EXPECT_GT(log->collisionStay, 30);
  EXPECT_EQ(log->collisionExit, 0);

  box->setVelocity({0, 8, 0});
  // Leaving at 8 units/s the box is still about 2.8 up after half a second, so it cannot have
  // landed and begun a second contact.
  Seconds(0.5f);
  EXPECT_EQ(log->collisionExit, 1);
  EXPECT_EQ(groundLog->collisionExit, 1);
}

TEST_F(Callbacks, SpawningOtherObjectsKeepsARestingContactUnbroken) {
  Ground();
  Rigidbody* box = DynamicBox("Box", {0, 0.5f, 0}, {1, 1, 1});
  auto* log = box->gameObject()->AddComponent<ContactRecorder>();
  Seconds(0.5f);
  for (int i = 0; i < 10; ++i) {
    DynamicBox("Spawned", {5.0f + 2 * static_cast<float>(i), 3, 0}, {1, 1, 1});
    // The segments continue the ground, which ends at z = 50: the first spans 50 to 150, the next
    // 150 to 250. None of the new objects overlaps the resting box, so its contact has no reason
    // to end.
    StaticBox("Segment", {0, -0.5f, 100.0f + 100 * static_cast<float>(i)}, {10, 1, 100});
    Steps(3);
  }
  EXPECT_EQ(log->collisionEnter, 1);
  EXPECT_EQ(log->collisionExit, 0);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
}

TEST_F(Callbacks, BodyObjectHearsItsChildCollidersContacts) {
  Ground();
  GameObject* car = GameObject::Create("Car");
  car->transform()->setPosition({0, 2, 0});
  car->AddComponent<Rigidbody>()->setMass(800);
  auto* carLog = car->AddComponent<ContactRecorder>();
  GameObject* body = GameObject::Create("Body", car->transform());
  // The only collider is on the child while the body is on the parent, and both objects must hear
  // of the landing once.
  body->AddComponent<BoxCollider>()->setSize({2, 1, 4});
  auto* partLog = body->AddComponent<ContactRecorder>();
  Seconds(1.5f);
  EXPECT_EQ(carLog->collisionEnter, 1);
  EXPECT_EQ(partLog->collisionEnter, 1);
}

TEST_F(Callbacks, NoCallbacksForDisabledCollidersInactiveObjectsOrIgnoredLayers) {
  enum class Mute { BallCollider, ZoneObject, Layers };
  for (Mute mute : {Mute::BallCollider, Mute::ZoneObject, Mute::Layers}) {
    Flight f = Fly(8, 9);
    if (mute == Mute::BallCollider) f.ballCollider->setEnabled(false);
    if (mute == Mute::ZoneObject) f.zone->gameObject()->SetActive(false);
    if (mute == Mute::Layers) Physics::IgnoreLayerCollision(8, 9);
    Seconds(2.4f);
    EXPECT_EQ(f.ballLog->total(), 0) << static_cast<int>(mute);
    EXPECT_EQ(f.zoneLog->total(), 0) << static_cast<int>(mute);
    // The layer setting belongs to Physics and not to the scene, so it is undone before the next
    // round and before later tests.
    Physics::IgnoreLayerCollision(8, 9, false);
    DestroyImmediate(f.ball->gameObject());
    DestroyImmediate(f.zone->gameObject());
  }
}

TEST_F(Callbacks, IgnoredLayersPassThroughEachOther) {
  Ground(50, 9);
  Rigidbody* a = DynamicBox("A", {0, 1, 0}, {1, 1, 1}, 1, 8);
  Rigidbody* b = DynamicBox("B", {3, 1, 0}, {1, 1, 1}, 1, 10);
  auto* log = a->gameObject()->AddComponent<ContactRecorder>();
  Physics::IgnoreLayerCollision(8, 9);
  // Set as (8, 9) and read as (9, 8): the order of the two layers must not matter.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  Seconds(1);
  EXPECT_LT(a->position().y, -2);  // fell through
  // This box differs from the first only in its layer and place, and shows that the ground still
  // holds up others.
  EXPECT_NEAR(b->position().y, 0.5f, 0.03f);
  EXPECT_EQ(log->total(), 0);
}

TEST_F(Callbacks, CallbackThatDeactivatesItsPartnerIsSafe) {
  // The ball switches the zone off on entering; the zone then hears nothing more.
  class Switcher : public Component {
   public:
    GameObject* target = nullptr;
    int calls = 0;
    void OnTriggerEnter(Collider*) override {
      ++calls;
      target->SetActive(false);
    }
  };
  Flight f = Fly();
  auto* s = f.ball->gameObject()->AddComponent<Switcher>();
  s->target = f.zone->gameObject();
  Seconds(2.4f);
  EXPECT_EQ(s->calls, 1);
  EXPECT_EQ(f.zoneLog->triggerExit, 0);
  EXPECT_EQ(f.ballLog->triggerExit, 0);
  // Whether the zone's recorder hears the enter depends on which side is told first, so both 0 and
  // 1 are accepted.
  EXPECT_LE(f.zoneLog->triggerEnter, 1);
}

TEST_F(Callbacks, CallbackThatDestroysObjectsAtOnceIsSafe) {
  // The part hit first destroys the ground and its own car on the spot; nobody hears of dead objects.
  class Wrecker : public Component {
   public:
    int calls = 0;
    void OnCollisionEnter(const Collision& c) override {
      ++calls;
      // The car is looked up before anything is destroyed. Destroying it also takes this
      // component, a part of its child, so no member may be used after the last call.
      GameObject* car = transform()->parent()->gameObject();
      DestroyImmediate(c.gameObject);
      DestroyImmediate(car);
    }
  };
  BoxCollider* ground = Ground();
  auto* groundLog = ground->gameObject()->AddComponent<ContactRecorder>();
  GameObject* car = GameObject::Create("Car");
  car->transform()->setPosition({0, 1, 0});
  car->AddComponent<Rigidbody>();
  auto* carLog = car->AddComponent<ContactRecorder>();
  GameObject* part = GameObject::Create("Part", car->transform());
  part->AddComponent<BoxCollider>();
  auto* wrecker = part->AddComponent<Wrecker>();
  Ref<GameObject> carRef(car);
  Ref<Component> groundLogRef(groundLog), carLogRef(carLog), wreckerRef(wrecker);
  // The refs turn false once their objects are destroyed, which ends the loop at the hit. The drop
  // of 0.5 takes about 16 steps; the limit of 100 keeps a missed contact from looping forever.
  for (int i = 0; i < 100 && carRef; ++i) Steps(1);
  EXPECT_FALSE(carRef);
  EXPECT_FALSE(groundLogRef);
  EXPECT_FALSE(carLogRef);
  EXPECT_FALSE(wreckerRef);
  Seconds(0.5f);  // and the world goes on without them
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
}

}  // namespace
}  // namespace vq::test
