// A traffic car: set going in its lane at spawn, then cruising at its own speed, slowing for whatever
// its forward rays meet, with head, brake and signal lamps and turning wheels.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace vq {

class Rigidbody;
class Light;
class RaceContext;

class HR_TrafficCar : public Component {
 public:
  enum class SignalsOn { Off = 0, Right = 1, Left = 2, All = 3 };

  int prefabIdx = 0;
  int carId = 0;
  int currentLine = 0;
  float maximumSpeed = 10;   // km/h, the template's base speed
  float _maximumSpeed = 10;  // km/h, this car's cruising speed
  float desiredSpeed = 0;    // km/h
  Vector3 velocityUnit = Vector3::forward();
  std::vector<Ref<GameObject>> raycastSpots;
  float raycastLength = 100;
  float raycastUpdate = 0.5f;
  std::vector<Ref<Light>> headLights;
  std::vector<Ref<Light>> brakeLights;
  std::vector<Ref<Light>> signalLights;
  bool headlightsOn = false;
  bool brakingOn = false;
  SignalsOn signalsOn = SignalsOn::Off;
  float signalTimer = 0;
  std::vector<Ref<GameObject>> wheelModels;
  float wheelRotation = 0;

  /// Each time the car enters the traffic: direction from its lane and the race's traffic mode, a
  /// fresh cruising speed, and the body set moving.
  void OnSpawn();
  /// Distant cars stay drawn; the spawner's visibility pass asks, the car keeps its look.
  void SetVisible(bool visible) { (void)visible; }

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  Routine ForwardCheck();
  Ref<Rigidbody> body_;
  Ref<RaceContext> race_;
};

}  // namespace vq
