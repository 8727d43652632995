// The race camera: two chase views behind the bike and the bike's own viewpoints (the rider's eye first),
// cycled with "c" and remembered across races; shakes while the rider scrapes along a car or rail.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace vq {

class BikeControl;
class PlayerController;
class Rigidbody;
class Camera;
class RaceContext;

class CameraShake : public Component {
 public:
  float speedMultiplier = 30;
  float shakeAmount = 0.7f;
  Vector3 offset;
  Ref<BikeControl> racer;
  float currentSpeed = 0;
  bool isActive = true;

  void Start() override;
  void Update() override;

 private:
  Routine FindRacer();
};

class BikeCamera : public Component {
 public:
  Ref<Transform> target;
  Ref<Transform> BikerMan;
  Ref<BikeControl> bikeScript;
  Ref<PlayerController> player;
  Ref<Rigidbody> body;
  Ref<CameraShake> cameraShake;
  std::vector<Ref<Transform>> cameraSwitchView;
  int Switch = 0;
  float distance = 5;
  float height = 1, height1 = 2;
  float Angle = 6, Angle1 = 15;

  void InitBike(BikeControl* bike);
  void CameraSwitch();
  void OnChooseCameraSwitch();
  int ViewCount() const { return static_cast<int>(cameraSwitchView.size()) + 2; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void PlaceChase();
  void PlaceViewpoint();
  /// While a crash plays: back and up from where the camera was, watching the rider and the bike.
  void PlaceCrashView(const class CrashSequence& crash);
  Ref<RaceContext> race_;
  bool watchingCrash_ = false;
};

/// Keeps its object at a fixed distance behind the player's bike along the road.
class CameraFollow : public Component {
 public:
  Ref<Transform> target;
  float zOffset = -14;
  bool started = false;

  void Start() override;
  void Update() override;

 private:
  Routine FindTarget();
};

}  // namespace vq
