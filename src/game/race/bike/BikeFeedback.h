// What the bike shows and sounds like while it drives: brake lights and turn signals, the nitro's
// exhaust, sound and motion blur, wheel dust and sparks by surface with their sounds, the suspension's
// travel, the engine-sound mix and the rider's throttle hand. Works on the bike controller it belongs to
// and reads its state; changes nothing of the driving.
#pragma once
#include <array>
#include <cstddef>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vq {

class BikeControl;
class ParticleSystem;
class AudioSource;
struct WheelComponent;

class BikeFeedback {
 public:
  explicit BikeFeedback(BikeControl& bike) : bike_(bike) {}
  BikeFeedback(const BikeFeedback&) = delete;
  BikeFeedback& operator=(const BikeFeedback&) = delete;

  /// Each wheel's surface effect and its sound, made on the wheel's first ground contact.
  std::array<Ref<ParticleSystem>, 4> Particle{};
  std::array<Ref<AudioSource>, 4> particleSound{};

  void BrakeLights();
  void TurnSignals(float dt);
  void MotionBlurStep();
  void NitroEffects(float dt);
  void SurfaceEffects(WheelComponent& w, size_t index, float dt);
  /// The wheel left the ground: its dust stops.
  void StopSurfaceEffects(size_t index);
  void Suspension(WheelComponent& w, bool touching);
  void EngineSound();
  /// Restarts the throttle hand when the speed passes the current gear's share of the top speed.
  void HandAnimation();
  /// Twists the grip back at once and lets it go a second of game time later; a restart drops the
  /// pending release. (A timer, not a routine: near a gear's limit it restarts every frame.)
  void ChangeGearAnimation();
  /// Lets the grip go once its second is up; called every frame, before HandAnimation.
  void ReleaseHandWhenDue();
  /// The bike stopped: a pending release is dropped.
  void CancelHand() { handReleaseAt_ = -1; }

 private:
  BikeControl& bike_;
  double handReleaseAt_ = -1;  // game time of the grip's release; -1 when none is pending
};

}  // namespace vq
