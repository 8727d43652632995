// The bike's physics step: the stall restart, the push and brake forces, the gearbox and nitro, each
// wheel's brake, grip, spin, ground contact and motor torque, the steering with its yaw hold, and the
// immunity blink after a revive. Works on the bike controller it belongs to.
#pragma once
#include <cstddef>

namespace vq {

class BikeControl;
struct WheelComponent;

class BikeDriving {
 public:
  explicit BikeDriving(BikeControl& bike) : bike_(bike) {}
  BikeDriving(const BikeDriving&) = delete;
  BikeDriving& operator=(const BikeDriving&) = delete;

  /// One physics step of dt seconds (nothing while the race is not in play or the bike has no body).
  void Step(float dt);
  /// The steering sharpening of a HANDLING level: 2 % a level above the first, up to +18 % at level 10.
  static float HandlingFactor(int handleLvl);

 private:
  bool CanDrive() const;
  void StepImmunity(float dt);
  void FirstWheelPass(WheelComponent& w, size_t index, float dt, float& rpmSum, int& rpmCount);
  void SecondWheelPass(WheelComponent& w, float limit, float torque, float dt);

  BikeControl& bike_;
};

}  // namespace vq
