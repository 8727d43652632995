// Small scene builders for the physics tests: static boxes, dynamic boxes, and a component that
// records the contact and trigger callbacks it receives.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestSupport.h"

namespace vq::test {

/// Counts callbacks and keeps the last collision of each kind.
class ContactRecorder : public Component {
 public:
  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  Collision lastEnter;
  std::vector<Collider*> triggerOthers;
  void OnCollisionEnter(const Collision& c) override {
    ++collisionEnter;
    lastEnter = c;
  }
  void OnCollisionStay(const Collision&) override { ++collisionStay; }
  void OnCollisionExit(const Collision&) override { ++collisionExit; }
  void OnTriggerEnter(Collider* c) override {
    ++triggerEnter;
    triggerOthers.push_back(c);
  }
  void OnTriggerStay(Collider*) override { ++triggerStay; }
  void OnTriggerExit(Collider*) override { ++triggerExit; }
  int total() const {
    return collisionEnter + collisionStay + collisionExit + triggerEnter + triggerStay + triggerExit;
  }
};

/// Runs a function in each FixedUpdate, before the physics step.
class FixedDriver : public Component {
 public:
  std::function<void()> step;
  void FixedUpdate() override {
    if (step) step();
  }
};

class PhysicsTest : public EngineTest {
 protected:
  static constexpr float kDt = 0.02f;

  PhysicsWorld& world() { return engine->service<PhysicsWorld>(); }
  /// Runs whole fixed steps through the engine's frame loop.
  void Steps(int n) { Frames(n, kDt); }
  void Seconds(float s) { Steps(static_cast<int>(s / kDt + 0.5f)); }

  static BoxCollider* StaticBox(const std::string& name, Vector3 pos, Vector3 size, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->setLayer(layer);
    go->transform()->setPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->setSize(size);
    return box;
  }
  /// Ground whose top face is at y = 0.
  static BoxCollider* Ground(float halfLength = 50, int layer = 0) {
    return StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 2 * halfLength}, layer);
  }
  static Rigidbody* DynamicBox(const std::string& name, Vector3 pos, Vector3 size, float mass = 1, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->setLayer(layer);
    go->transform()->setPosition(pos);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->setMass(mass);
    go->AddComponent<BoxCollider>()->setSize(size);
    return rb;
  }
  FixedDriver* Driver() { return GameObject::Create("Driver")->AddComponent<FixedDriver>(); }
};

}  // namespace vq::test
