// The rider's view of the race around the bike: near misses of traffic found by short side rays,
// sparks and scraping while touching a car or rail, crashes on hard impacts, and the race statistics
// (near-miss score, combo, time at high speed, time riding against the traffic).
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

namespace vq {

class BikeControl;
class AudioClip;
class AudioSource;
class GameObject;
class GenericDictionary;
class RaceContext;

class PlayerController : public Component {
 public:
  enum Side { Left = 0, Right = 1, Center = 2 };

  // Raises the race context's OnNearMiss(score, side), side Left or Right, for each near miss, and its
  // OnGameOver respawnTime seconds after a crash.

  /// The score of a near miss at the given speed: 100 for 70..149 km/h, 150 for 150..199 and so on.
  static int NearMissScore(float speed);
  /// The high-speed mark of a bike of this top speed, km/h.
  static float HighSpeedOf(float maxSpeed);

  Ref<BikeControl> bike;
  std::shared_ptr<AudioClip> collisionSound;
  std::shared_ptr<AudioClip> deadSound;
  Ref<AudioSource> collisionSource;
  Ref<AudioSource> deadSource;
  int maxDead = 1;
  float maxComboCd = 3.6f;
  float comboCd = -1;
  int combo = 0;
  int nearMisses = 0;
  /// How many near misses made up nearMisses.
  int nearMissCount = 0;
  float HighSpeed = 0;
  float highSpeedTotal = 0;
  bool isWrongWay = false;
  float wrongWayTime = 0;
  /// Seconds on the oncoming side over the whole race; the race mode adds to it, the reward reads it.
  float opposideDirectionTotal = 0;
  float deadVelocity = 50;  // world units per second
  float respawnTime = 0.5f;
  float nearMissDist = 3;
  float contactDist = 1.5f;
  bool contactLeft = false, contactRight = false;
  int nearMissCarIdLeft = 0, nearMissCarIdRight = 0;
  std::vector<GameObject*> trafficVehicles;

  float MaxComboCd() const { return maxComboCd; }
  float ComboCd() const { return comboCd; }
  bool IsWrongWay() const { return isWrongWay; }
  float Distance() const;
  bool ContactLeft() const { return contactLeft; }
  bool ContactRight() const { return contactRight; }

  void Dead();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;

 private:
  void CheckSide(Vector3 origin, Vector3 dir, bool& contact, int& lastCarId, int side);
  void HandleNearMiss(int score, int side);
  void OnSoundVol(GenericDictionary*);
  void ApplyVolume();
  Routine GameOverLater();
  Ref<RaceContext> race_;
  bool crashed_ = false;
};

}  // namespace vq
